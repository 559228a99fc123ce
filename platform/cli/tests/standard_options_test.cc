/*
 * Checks the option scan against a table of command lines, each with the status and output it
 * should give, then checks that a stream already failed turns a help request into status 1.
 */
#include "horavel/cli/standard_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "horavel/cli/program_version.h"

namespace horavel::cli {
namespace {

constexpr const char* kUsage = "usage: tool FILE\n";

TEST(StandardOptionsTest, HelpAndVersionAnywhereBeforeOperands) {
    const std::string version = std::string("tool ") + kProgramVersion + "\n";
    const struct {
        std::vector<const char*> args;
        // nullopt means the program goes on to its own work, so nothing may be printed.
        std::optional<int> status;
        std::string printed;
    } cases[] = {
        {{"tool", "--help"}, 0, kUsage},
        {{"tool", "-h"}, 0, kUsage},
        {{"tool", "dump", "x.pdb", "--help"}, 0, kUsage},
        {{"tool", "--version"}, 0, version},
        {{"tool", "--version", "--help"}, 0, version},
        {{"tool"}, std::nullopt, ""},
        {{"tool", "dump", "x.pdb"}, std::nullopt, ""},
        {{"tool", "--", "--help"}, std::nullopt, ""},
        {{"tool", "--helpful"}, std::nullopt, ""},
        {{"tool", "-help"}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        const auto status = AnswerStandardOption(static_cast<int>(c.args.size()), c.args.data(),
                                                 "tool", kUsage, out);
        // The last argument labels a failing case, "(none)" when only the program name was given.
        const std::string line = c.args.size() > 1 ? c.args.back() : "(none)";
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(out.str(), c.printed) << line;
    }
}

TEST(StandardOptionsTest, FailedWriteIsNotSuccess) {
    std::ostringstream out;
    // badbit makes the write fail, so the function must report 1 rather than 0.
    out.setstate(std::ios::badbit);
    const char* args[] = {"tool", "--help"};
    EXPECT_EQ(AnswerStandardOption(2, args, "tool", kUsage, out), 1);
}

}  // namespace
}  // namespace horavel::cli
