#pragma once
// The options every program of the system answers the same way, before it does anything else:
// --help (or -h) writes the program's usage, --version its name and the system's version, both
// to standard output, and the program ends with status 0. Arguments after "--" are operands.

#include <optional>
#include <ostream>
#include <string_view>

namespace horavel::cli {

// The exit status when the command line asks for help or the version; nothing otherwise.
[[nodiscard]] std::optional<int> AnswerStandardOption(int argc, const char* const* argv,
                                                      std::string_view program,
                                                      std::string_view usage, std::ostream& out);

}  // namespace horavel::cli
