// Request lines from anywhere: every line gets one reply, nothing crashes or leaks. Objects
// come from the test classes in-process, so members, values and by-reference arguments are
// all reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "horavel/com/class_builder.h"
#include "probe_classes.h"
#include "session.h"

namespace {

horavel::com::Result<horavel::com::ObjectRef> MakeProbe(std::string_view) {
    return horavel::com::MakeObject<horavel::com::testing::clsProbe>().Share();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    horavel::comhost::Session session(&MakeProbe);
    // A fixed first object, so that short inputs reach get, put and call.
    (void)session.Handle(R"({"id":0,"op":"create","progid":"p"})");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        const std::string reply = session.Handle(line);
        if (reply.empty() || reply.find('\n') != std::string::npos) __builtin_trap();
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
