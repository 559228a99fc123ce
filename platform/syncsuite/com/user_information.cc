/*
 * Exposes two creatable automation classes whose read-only properties forward to the HotSync state
 * functions, unwrapping each failed lookup through ValueOrRaise.
 */
#include "user_information.h"

#include "horavel/syncsuite/sync_state.h"
#include "horavel/syncsuite/user_info.h"
#include "raise.h"

namespace horavel::syncsuite::com_face {

void PDUserInformation::Describe(com::ClassBuilder<PDUserInformation>& c) {
    c.Creatable("PDDirect.PDUserInformation", "{3F6B2C1E-8D47-4A0B-9E52-61C0D7A4B804}")
        .Property("UserName", &PDUserInformation::UserName)
        .Property("UserId", &PDUserInformation::UserId);
}

std::string PDUserInformation::UserName() const {
    // Each read looks up the current HotSync user again, so nothing is cached between calls.
    return ValueOrRaise(CurrentHotSyncUser()).name;
}

int32_t PDUserInformation::UserId() const {
    // The cast keeps the id's low 32 bits as a signed Long, so an id of 0x80000000 reads as
    // -2147483648.
    return static_cast<int32_t>(ValueOrRaise(CurrentHotSyncUser()).id);
}

void PDSyncState::Describe(com::ClassBuilder<PDSyncState>& c) {
    c.Creatable("PDDirect.PDSyncState", "{3F6B2C1E-8D47-4A0B-9E52-61C0D7A4B805}")
        .Property("IsHotSyncRunning", &PDSyncState::IsHotSyncRunning)
        .Property("DeviceFolder", &PDSyncState::DeviceFolder);
}

bool PDSyncState::IsHotSyncRunning() const {
    // Qualified so the call reaches the free function, not this member of the same name.
    return syncsuite::IsHotSyncRunning();
}

std::string PDSyncState::DeviceFolder() const {
    return ValueOrRaise(syncsuite::DeviceFolder()).string();
}

}  // namespace horavel::syncsuite::com_face
