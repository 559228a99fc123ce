#include "horavel/cli/standard_options.h"

#include "horavel/cli/program_version.h"

namespace horavel::cli {

// Scans the arguments in order and answers the first --help, -h or --version it meets, so
// "--version --help" prints only the version; a bare "--" ends the scan and leaves later words as
// operands.
std::optional<int> AnswerStandardOption(int argc, const char* const* argv, std::string_view program,
                                        std::string_view usage, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            out << usage;
            out.flush();
            // Status 1 when writing or flushing left the stream failed.
            return out ? 0 : 1;
        }
        if (arg == "--version") {
            out << program << ' ' << kProgramVersion << '\n';
            out.flush();
            return out ? 0 : 1;
        }
    }
    return std::nullopt;
}

}  // namespace horavel::cli
