/*
 * Registers clsCEAdapter as a creatable class with two methods: RapiConnect runs the connection
 * wait on this platform's RapiWait, and GetVersion returns the same version text as the record
 * adapter.
 */
#include "ce_adapter.h"

#include "rapi_connect.h"
#include "version.h"

namespace horavel::brasmere {

void clsCEAdapter::Describe(com::ClassBuilder<clsCEAdapter>& c) {
    c.Creatable("Brasmere.clsCEAdapter", "{6D1E4A27-93B5-4C08-A7F2-5B3C8E0D9A12}")
        .Method("RapiConnect", &clsCEAdapter::RapiConnect, {})
        .Method("GetVersion", &clsCEAdapter::GetVersion, {});
}

bool clsCEAdapter::RapiConnect() {
    return brasmere::RapiConnect(*PlatformRapiWait());
}

std::string clsCEAdapter::GetVersion() {
    return LibraryVersion();
}

}  // namespace horavel::brasmere
