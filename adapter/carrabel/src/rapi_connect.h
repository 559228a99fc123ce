#pragma once
// Whether a Pocket PC answers: start the connection, then wait on its event while letting
// window messages through. Each message restarts the five-second wait; the event ends it with
// a connection, a quiet five seconds without one.

#include <cstdint>
#include <memory>

namespace horavel::brasmere {

// The platform's side of the wait, an interface so that its timing can be driven in tests.
class RapiWait {
  public:
    virtual ~RapiWait() = default;
    // Starts the connection attempt; false when the platform has no connection service.
    virtual bool Start() = 0;
    // Waits at most `timeoutMs` for the connection event or a window message: kWaitSignalled,
    // kWaitTimedOut, kWaitMessage, or any other value (kWaitFailed among them) for a wait that
    // failed.
    virtual uint32_t WaitForEventOrMessage(uint32_t timeoutMs) = 0;
    // Processes the window messages that are pending.
    virtual void PumpMessages() = 0;
};

inline constexpr uint32_t kWaitSignalled = 0;
inline constexpr uint32_t kWaitMessage = 1;  // one past the one handle waited on
inline constexpr uint32_t kWaitTimedOut = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr uint32_t kRapiWaitMs = 5000;

// True when the event was signalled, false on a time-out. Any failure gives false, a failed
// wait included: waiting again on a wait that fails would never end.
bool RapiConnect(RapiWait& wait);

// This platform's wait: there is no connection service, so it never starts.
std::unique_ptr<RapiWait> PlatformRapiWait();

}  // namespace horavel::brasmere
