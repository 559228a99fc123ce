#pragma once
// The command line that starts the ProvideX client with the synchronisation program, and the
// argument vector it stands for.
//
// The line is kept in the form the accounting system documents (its second half is line 2 of
// the settings file), and is read back into arguments by the Windows command-line rules.
// Nothing is ever handed to a shell: the program started is always the client at the MAS
// folder's resolved `Home/pvxwin32.exe`, never a word taken from the line, and every quoted
// value is written so that the rules read it back whole, whatever quotes, blanks or shell
// characters it holds.

#include <string>
#include <string_view>
#include <vector>

namespace horavel::sync {

// The text between double quotes, with each quote escaped as \" and the backslashes before a
// quote (or before the closing quote) doubled. Text without quotes and without a trailing
// backslash comes out as itself between quotes.
std::string QuoteArgument(std::string_view text);

// The arguments of a command line's tail (everything after the program name) by the Windows
// rules: blanks and tabs outside quotes separate; a quote opens or closes a quoted stretch;
// "" inside a quoted stretch is one quote; 2n backslashes before a quote give n backslashes
// and the quote counts, 2n+1 give n backslashes and a literal quote; other backslashes are
// literal. An empty quoted stretch is an empty argument.
std::vector<std::string> SplitArguments(std::string_view tail);

// The data folder as the last argument names it: every blank turned into "*", one for one.
std::string DataFolderArgument(std::string_view dataFolder);

// Line 2 of the settings file: the ProvideX arguments for each kind of installation.
std::string Mas90Arguments(const std::string& masFolder);
std::string Mas200Arguments(const std::string& masFolder, const std::string& host,
                            const std::string& port);

// The full command line: P/Home/pvxwin32.exe -hd ARGS "A".
std::string SyncCommandLine(const std::string& masFolder, const std::string& arguments,
                            std::string_view dataFolder);

// What is started for that line: the client at the resolved path and the line's arguments.
struct ClientLaunch {
    std::string program;
    std::vector<std::string> arguments;
    std::string commandLine;  // the line as written, for the record
};
ClientLaunch BuildClientLaunch(const std::string& masFolder, const std::string& arguments,
                               std::string_view dataFolder);

}  // namespace horavel::sync
