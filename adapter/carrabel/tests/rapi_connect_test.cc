// RapiConnect's waits against a scripted platform with its own clock, and clsCEAdapter by late
// binding on this platform, which has no connection service.

#include "rapi_connect.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "brasmere_fixture.h"
#include "version.h"

namespace horavel::brasmere::testing {
namespace {

// A platform whose event is signalled and whose window messages arrive at set times on a
// clock that only the waits move.
class FakeRapiWait final : public RapiWait {
  public:
    // When set, the time at which the event is signalled; unset, it never is.
    std::optional<uint32_t> eventAtMs;
    // Each message is delivered once, in order.
    std::vector<uint32_t> messagesAtMs;  // ascending
    bool starts = true;
    bool startThrows = false;
    // What every wait returns instead, when set: a wait that fails.
    std::optional<uint32_t> failure;

    // The fake clock, moved only by WaitForEventOrMessage; waits and pumps count calls.
    uint32_t nowMs = 0;
    int waits = 0;
    int pumps = 0;

    bool Start() override {
        if (startThrows) throw std::runtime_error("the connection service failed");
        return starts;
    }
    uint32_t WaitForEventOrMessage(uint32_t timeoutMs) override {
        ++waits;
        // Before the n-th wait, n-1 pumps must have happened: a wait without processing messages
        // in between fails the test.
        if (pumps < waits - 1) ADD_FAILURE() << "waited again without processing messages";
        if (failure) {
            // A platform that keeps failing: a caller that waits again never stops.
            if (waits >= kGiveUpAfter) throw std::runtime_error("still waiting on a failed wait");
            return *failure;
        }
        const uint32_t deadline = nowMs + timeoutMs;
        const std::optional<uint32_t> message = NextMessage();
        // The event wins if it comes by the deadline and no earlier message is pending, a tie
        // going to the event: with the event at 6000 and a message at 2000, the first wait gets
        // the message, the second the event.
        if (eventAtMs && *eventAtMs <= deadline && (!message || *eventAtMs <= *message)) {
            // max keeps the clock from going back when the event time is already past, as with an
            // event at 0.
            nowMs = std::max(nowMs, *eventAtMs);
            return kWaitSignalled;
        }
        if (message && *message <= deadline) {
            nowMs = *message;
            ++delivered_;
            return 1;  // the first handle's index + 1: a message
        }
        // Nothing by the deadline: the clock moves to it, e.g. 0 + 5000 for a device that never
        // answers.
        nowMs = deadline;
        return kWaitTimedOut;
    }
    void PumpMessages() override { ++pumps; }

    static constexpr int kGiveUpAfter = 100;

  private:
    std::optional<uint32_t> NextMessage() const {
        if (delivered_ < messagesAtMs.size()) return messagesAtMs[delivered_];
        return std::nullopt;
    }
    size_t delivered_ = 0;
};

TEST(RapiConnectTest, WaitsForTheEventWhileMessagesRestartTheTimeOut) {
    struct Case {
        const char* what;
        std::optional<uint32_t> eventAtMs;
        std::vector<uint32_t> messagesAtMs;
        bool connected;
        uint32_t endsAtMs;
        int waits;
    };
    // The times fit a 5000 ms time-out restarted by each message: messages at 4000, 8000 and 12500
    // end at 12500 + 5000 = 17500 after four waits.
    const Case cases[] = {
        {"a device already connected", 0, {}, true, 0, 1},
        {"a device that answers within the wait", 3000, {}, true, 3000, 1},
        {"no device and no messages", std::nullopt, {}, false, 5000, 1},
        {"a message restarts the wait", std::nullopt, {2000}, false, 7000, 2},
        {"messages keep it waiting", std::nullopt, {4000, 8000, 12500}, false, 17500, 4},
        {"the event after a restart", 6000, {2000}, true, 6000, 2},
        {"the event just at the time-out", 5000, {}, true, 5000, 1},
        {"an event too late", 5001, {}, false, 5000, 1},
    };
    for (const Case& c : cases) {
        FakeRapiWait wait;
        wait.eventAtMs = c.eventAtMs;
        wait.messagesAtMs = c.messagesAtMs;
        EXPECT_EQ(RapiConnect(wait), c.connected) << c.what;
        EXPECT_EQ(wait.nowMs, c.endsAtMs) << c.what;
        EXPECT_EQ(wait.waits, c.waits) << c.what;
        // Pumps equal waits: messages are processed after every wait, the last one too.
        EXPECT_EQ(wait.pumps, c.waits) << c.what << ": messages processed after every wait";
    }
}

TEST(RapiConnectTest, AConnectionThatCannotStartIsNoConnection) {
    FakeRapiWait absent;
    absent.starts = false;
    // The event is already there, but as Start fails no wait happens.
    absent.eventAtMs = 0;
    EXPECT_FALSE(RapiConnect(absent));
    EXPECT_EQ(absent.waits, 0);

    FakeRapiWait failing;
    failing.startThrows = true;
    // A Start that throws is caught and counts as no connection.
    EXPECT_FALSE(RapiConnect(failing));
}

TEST(RapiConnectTest, AFailedWaitIsNoConnectionAndIsNotRepeated) {
    struct Case {
        const char* what;
        uint32_t result;
    };
    // kWaitFailed, 0x80 and 2 each end RapiConnect after a single wait.
    const Case cases[] = {{"the wait failed", kWaitFailed},
                          {"an abandoned wait", 0x80},
                          {"a result beyond the one handle and the messages", 2}};
    for (const Case& c : cases) {
        FakeRapiWait wait;
        wait.failure = c.result;
        EXPECT_FALSE(RapiConnect(wait)) << c.what;
        EXPECT_EQ(wait.waits, 1) << c.what << ": no second wait";
        // Messages are still processed once after the failed wait.
        EXPECT_EQ(wait.pumps, 1) << c.what;
    }
}

TEST(VersionTest, AOneDigitMinorNumberIsFollowedByZero) {
    // A one-digit minor gets a trailing zero (0 to 00, 5 to 50); a two-digit minor and the last
    // number are written as they are.
    EXPECT_EQ(FormatVersion(4, 0, 12), "4.00.12");
    EXPECT_EQ(FormatVersion(4, 5, 3), "4.50.3");
    EXPECT_EQ(FormatVersion(4, 12, 0), "4.12.0");
    EXPECT_EQ(LibraryVersion(), "4.00.12");
}

class CEAdapterTest : public BrasmereTest {};

TEST_F(CEAdapterTest, ThisPlatformHasNoPocketPcConnection) {
    com::ObjectRef adapter = Create("Brasmere.clsCEAdapter");
    // Reached by late binding through the COM object, RapiConnect answers false on this platform,
    // while GetVersion still answers.
    EXPECT_FALSE(Call(adapter, "RapiConnect").boolean());
    EXPECT_EQ(Call(adapter, "GetVersion").string(), "4.00.12");
}

}  // namespace
}  // namespace horavel::brasmere::testing
