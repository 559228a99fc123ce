/*
 * Builds the ProvideX client command line from a MAS folder, a per-kind arguments string and the
 * data folder, and splits the line's tail back into an argument vector by the Windows quoting
 * rules. QuoteArgument writes each value so that SplitArguments reads it back as one argument.
 * SyncCommandLine and BuildClientLaunch share Tail, so the recorded line and the started arguments
 * come from the same text. Only the program differs: BuildClientLaunch takes it from
 * ClientProgram, not from the line.
 */
#include "sync/command_line.h"

#include <utility>

#include "sync/mas_installation.h"

namespace horavel::sync {
namespace {

// Used only in the text of the line; the program actually started comes from ClientProgram.
constexpr std::string_view kClientAsWritten = "/Home/pvxwin32.exe";

}  // namespace

std::string QuoteArgument(std::string_view text) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : text) {
        // Backslashes are only counted here, because how many get written depends on whether a
        // quote follows them.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // The backslashes before a quote are doubled and one more escapes the quote: a
            // backslash then a quote comes out as three backslashes then a quote, which
            // SplitArguments reads as one backslash and a literal quote.
            out.append(2 * backslashes + 1, '\\');
        } else {
            // Backslashes with no quote after them stay as they are, since the reading rules leave
            // them literal.
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

std::vector<std::string> SplitArguments(std::string_view tail) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < tail.size()) {
        const char c = tail[i];
        // Outside quotes a blank ends the current argument; a run of blanks adds nothing, because
        // inArgument is already false after the first.
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) args.push_back(std::exchange(current, {}));
            inArgument = false;
            ++i;
            continue;
        }
        // Any other character, an opening quote included, starts an argument, which is how an
        // empty quoted stretch yields an empty argument.
        inArgument = true;
        if (c == '\\') {
            size_t j = i;
            while (j < tail.size() && tail[j] == '\\') ++j;
            const size_t count = j - i;
            // A run of backslashes only matters when a quote follows. Four then a quote give two
            // backslashes, and the quote is left to open or close the stretch; three give one
            // backslash and a literal quote.
            if (j < tail.size() && tail[j] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++j;
                }
            } else {
                current.append(count, '\\');
            }
            i = j;
        } else if (c == '"') {
            // Inside quotes a doubled quote gives one literal quote and the stretch stays open.
            if (quoted && i + 1 < tail.size() && tail[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            current += c;
            ++i;
        }
    }
    // The last argument has no blank after it, so it is pushed here.
    if (inArgument) args.push_back(std::move(current));
    return args;
}

std::string DataFolderArgument(std::string_view dataFolder) {
    std::string a(dataFolder);
    for (char& c : a) {
        if (c == ' ') c = '*';
    }
    return a;
}

std::string Mas90Arguments(const std::string& masFolder) {
    return QuoteArgument(masFolder + "/launcher/sota.ini") + " " +
           QuoteArgument(masFolder + "/qr/qr_startup.m4p") + " -ARG RUN_DIRECT UION * DORIVO";
}

std::string Mas200Arguments(const std::string& masFolder, const std::string& host,
                            const std::string& port) {
    return QuoteArgument(masFolder + "/launcher/sota.ini") + " QR_Client -ARG " +
           QuoteArgument(host) + " " + QuoteArgument(port) +
           " \"QR_DIRECT\" -ARG=RUN_DIRECT UION * DORIVO";
}

namespace {

// The one tail behind both the recorded line and the launched arguments; its leading blank lets it
// follow the program path directly.
std::string Tail(const std::string& arguments, std::string_view dataFolder) {
    return " -hd " + arguments + " " + QuoteArgument(DataFolderArgument(dataFolder));
}

}  // namespace

std::string SyncCommandLine(const std::string& masFolder, const std::string& arguments,
                            std::string_view dataFolder) {
    return masFolder + std::string(kClientAsWritten) + Tail(arguments, dataFolder);
}

ClientLaunch BuildClientLaunch(const std::string& masFolder, const std::string& arguments,
                               std::string_view dataFolder) {
    const std::string tail = Tail(arguments, dataFolder);
    // Only the tail is split, because the program is passed apart from its arguments.
    return {ClientProgram(masFolder), SplitArguments(tail),
            masFolder + std::string(kClientAsWritten) + tail};
}

}  // namespace horavel::sync
