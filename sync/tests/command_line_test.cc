/*
 * Checks the command lines built to start the accounting system's client. It covers the MAS 90 and
 * MAS 200 argument forms, the data-folder argument with its blanks turned into stars, and the
 * program and argument list of a launch. It also checks that SplitArguments reads back any text
 * wrapped by QuoteArgument as one whole argument.
 */
#include "sync/command_line.h"

#include <gtest/gtest.h>

namespace horavel::sync {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, Mas90LineIsWrittenAsTheAccountingSystemDocumentsIt) {
    const std::string mas = "/srv/Apps/MAS90";
    // The line starts with pvxwin32.exe from Home, unquoted, and ends with the data folder. In
    // that folder the blank becomes '*' and the whole is quoted.
    EXPECT_EQ(SyncCommandLine(mas, Mas90Arguments(mas), "/home/dana/Time Entry"),
              "/srv/Apps/MAS90/Home/pvxwin32.exe -hd \"/srv/Apps/MAS90/launcher/sota.ini\" "
              "\"/srv/Apps/MAS90/qr/qr_startup.m4p\" -ARG RUN_DIRECT UION * DORIVO "
              "\"/home/dana/Time*Entry\"");
}

TEST(CommandLineTest, Mas200LineCarriesHostAndPortAndTheEqualsForm) {
    const std::string mas = "/mnt/Program Files/mas90";
    EXPECT_EQ(Mas200Arguments(mas, "SERVER1", "10000"),
              "\"/mnt/Program Files/mas90/launcher/sota.ini\" QR_Client -ARG \"SERVER1\" "
              "\"10000\" \"QR_DIRECT\" -ARG=RUN_DIRECT UION * DORIVO");
    // An empty host and port still appear as two empty quoted arguments, so the positions after
    // -ARG do not shift.
    EXPECT_EQ(Mas200Arguments(mas, "", ""),
              "\"/mnt/Program Files/mas90/launcher/sota.ini\" QR_Client -ARG \"\" \"\" "
              "\"QR_DIRECT\" -ARG=RUN_DIRECT UION * DORIVO");
}

TEST(CommandLineTest, DataFolderBlanksBecomeStarsOneForOne) {
    EXPECT_EQ(DataFolderArgument("/C/Program Files/Time Entry"), "/C/Program*Files/Time*Entry");
    // Each blank becomes exactly one star, so two blanks give "**".
    EXPECT_EQ(DataFolderArgument("  "), "**");
}

TEST(CommandLineTest, LaunchStartsTheResolvedClientWithTheLinesArguments) {
    const std::string mas = "/nowhere/Apps Dir/MAS90";
    const ClientLaunch launch = BuildClientLaunch(mas, Mas90Arguments(mas), "/data/Time Entry");
    EXPECT_EQ(launch.program, "/nowhere/Apps Dir/MAS90/Home/pvxwin32.exe");
    // The argument list holds the split form of the line's tail, with quotes removed: the sota.ini
    // path keeps its blank inside one argument.
    EXPECT_EQ(launch.arguments,
              (Args{"-hd", mas + "/launcher/sota.ini", mas + "/qr/qr_startup.m4p", "-ARG",
                    "RUN_DIRECT", "UION", "*", "DORIVO", "/data/Time*Entry"}));
    // The launch's command line must match the one SyncCommandLine builds from the same inputs.
    EXPECT_EQ(launch.commandLine, SyncCommandLine(mas, Mas90Arguments(mas), "/data/Time Entry"));
}

TEST(CommandLineTest, SplittingFollowsTheWindowsRules) {
    const struct {
        const char* tail;
        Args expected;
    } cases[] = {
        {"  a\tb  ", {"a", "b"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"("" "")", {"", ""}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"(a\b\\c)", {R"(a\b\\c)"}},
        {R"(\"x\")", {R"("x")"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"("a\\\"b")", {R"(a\"b)"}},
        {R"("say ""hi""")", {R"(say "hi")"}},
        {R"("unterminated arg)", {"unterminated arg"}},
        {"", {}},
    };
    // The cases follow the Windows rules. Backslashes are literal unless a quote follows them.
    // Before a quote, 2n backslashes give n and the quote toggles quoting, while 2n+1 give n and a
    // literal quote. A doubled quote inside quotes gives one quote, an unterminated quote runs to
    // the end, and an empty tail gives no arguments.
    for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.tail), c.expected) << c.tail;
}

TEST(CommandLineTest, QuotedTextReadsBackWholeWhateverItHolds) {
    const std::string hostile[] = {
        "plain",
        "with blank",
        R"(say "cheese")",
        R"(trailing\)",
        R"(back\"slash)",
        R"(a\\"b\\)",
        "$(touch pwned); rm -rf * `id` | & > <",
        "",
        "tab\there",
    };
    for (const std::string& text : hostile) {
        // Each text is also checked between two plain words, so a quoted argument must neither
        // swallow nor spill into its neighbours. Shell characters such as $( ), backticks and
        // pipes come back as plain text.
        EXPECT_EQ(SplitArguments(QuoteArgument(text)), Args{text}) << text;
        EXPECT_EQ(SplitArguments("x " + QuoteArgument(text) + " y"), (Args{"x", text, "y"}))
            << text;
    }
    // A text with no blanks or quotes is still wrapped in quotes.
    EXPECT_EQ(QuoteArgument("C:/Apps/MAS90"), "\"C:/Apps/MAS90\"");
}

}  // namespace
}  // namespace horavel::sync
