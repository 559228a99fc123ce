#pragma once
// PDDirect.PDUserInformation: the user whose HotSync is running.
//   UserName -> String; UserId -> Long (the id's 32 bits)
// PDDirect.PDSyncState: what a conduit asks about the HotSync itself.
//   IsHotSyncRunning -> Boolean (never raises); DeviceFolder -> String

#include <string>

#include "horavel/com/class_builder.h"

namespace horavel::syncsuite::com_face {

class PDUserInformation final : public com::Dispatch<PDUserInformation> {
  public:
    static void Describe(com::ClassBuilder<PDUserInformation>& c);

    std::string UserName() const;
    int32_t UserId() const;
};

class PDSyncState final : public com::Dispatch<PDSyncState> {
  public:
    static void Describe(com::ClassBuilder<PDSyncState>& c);

    bool IsHotSyncRunning() const;
    std::string DeviceFolder() const;
};

}  // namespace horavel::syncsuite::com_face
