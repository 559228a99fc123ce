// comhost: creates objects by ProgID and calls their members for any process that can write
// JSON lines (see session.h), or registers a component library:
//   comhost                       serve requests from standard input
//   comhost register LIBRARY      call the library's DllRegisterServer
//   comhost unregister LIBRARY    call the library's DllUnregisterServer
//   comhost --help | --version

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "horavel/cli/standard_options.h"
#include "horavel/com/create_object.h"
#include "horavel/com/registry.h"
#include "line_reader.h"
#include "session.h"

namespace {

using namespace horavel;

constexpr size_t kLineLimit = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: comhost                      (JSON requests on standard input)\n"
    "       comhost register LIBRARY\n"
    "       comhost unregister LIBRARY\n"
    "       comhost --help | --version\n";

int Serve() {
    // A client that goes away should end the host through a write error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    comhost::Session session;
    comhost::LineReader reader(stdin, kLineLimit);
    std::string line;
    for (;;) {
        const auto outcome = reader.Next(line);
        if (outcome == comhost::LineReader::Outcome::kEnd) break;
        std::string reply;
        if (outcome == comhost::LineReader::Outcome::kTooLong) {
            reply = comhost::Session::TooLong(kLineLimit);
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;  // blank lines are not requests
        } else {
            reply = session.Handle(line);
        }
        reply.push_back('\n');
        if (std::fwrite(reply.data(), 1, reply.size(), stdout) != reply.size() ||
            std::fflush(stdout) != 0) {
            return 1;
        }
    }
    return 0;
}

int Register(const char* verb, const char* library) {
    auto exports = com::LoadLibraryExports(library);
    if (!exports) {
        std::fprintf(stderr, "comhost: %s\n", exports.error().description.c_str());
        return 1;
    }
    const bool registering = std::strcmp(verb, "register") == 0;
    const int32_t status =
        registering ? exports.value().register_server() : exports.value().unregister_server();
    if (status != HV_OK) {
        const char* text = com::StandardDescription(status);
        std::fprintf(stderr, "comhost: %s of %s failed: error %d%s%s\n", verb, library,
                     static_cast<int>(status), *text ? " " : "", text);
        return 1;
    }
    auto path = com::RegistryPath();
    std::fprintf(stderr, "comhost: %s: %s in %s\n", library,
                 registering ? "registered" : "unregistered",
                 path ? path.value().c_str() : "the registry");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = cli::AnswerStandardOption(argc, argv, "comhost", kUsage, std::cout)) {
        return *answered;
    }
    if (argc == 1) return Serve();
    if (argc == 3 &&
        (std::strcmp(argv[1], "register") == 0 || std::strcmp(argv[1], "unregister") == 0)) {
        return Register(argv[1], argv[2]);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
