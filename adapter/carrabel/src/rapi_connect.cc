/*
 * RapiConnect drives any RapiWait: start it, then wait and pump messages until a result other than
 * a message arrives. NoRapi, the only wait this platform gives, fails Start, so the answer here is
 * always false.
 */
#include "rapi_connect.h"

namespace horavel::brasmere {
namespace {

class NoRapi final : public RapiWait {
  public:
    bool Start() override { return false; }
    uint32_t WaitForEventOrMessage(uint32_t) override { return kWaitTimedOut; }
    void PumpMessages() override {}
};

}  // namespace

bool RapiConnect(RapiWait& wait) {
    try {
        if (!wait.Start()) return false;
        while (true) {
            const uint32_t result = wait.WaitForEventOrMessage(kRapiWaitMs);
            wait.PumpMessages();
            // Only a signalled event gives true; a time-out, a failed wait or any unknown value
            // ends the loop with false.
            if (result != kWaitMessage) return result == kWaitSignalled;
        }
    } catch (...) {
        // An exception from the wait also gives false rather than leaving the function.
        return false;
    }
}

std::unique_ptr<RapiWait> PlatformRapiWait() {
    return std::make_unique<NoRapi>();
}

}  // namespace horavel::brasmere
