/*
 * Text-only helpers for the configuration window's path box: separator cleanup, the browser's
 * start folder and the candidate MAS folder; none of them touches the file system.
 */
#include "sync/path_text.h"

namespace horavel::sync {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view TrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        if (IsSeparator(c)) {
            // A leading "\" is dropped but a leading "/" kept, so "\x" becomes "x" while "/x"
            // stays absolute.
            if (out.empty() && c == '\\') continue;
            if (!out.empty() && IsSeparator(out.back())) continue;
        }
        out += c;
    }
    if (!out.empty() && IsSeparator(out.back())) out.pop_back();
    return out;
}

std::string InitialBrowseFolder(std::string_view current) {
    constexpr std::string_view kMas90 = "MAS90";
    std::string_view text = current;
    // Counts down from the last position where "MAS90" still fits, so the last match wins:
    // "C:/MAS90/mas90" gives "C:/MAS90/". Position 0 is still tried because the test comes before
    // the decrement; a text under five characters is not scanned.
    for (size_t at = current.size() >= kMas90.size() ? current.size() - kMas90.size() + 1 : 0;
         at-- > 0;) {
        bool match = true;
        for (size_t k = 0; k < kMas90.size() && match; ++k) {
            match = AsciiUpper(current[at + k]) == kMas90[k];
        }
        if (match) {
            text = current.substr(0, at);
            break;
        }
    }
    return std::string(TrimBlanks(text));
}

std::string CandidateMasFolder(const std::string& picked) {
    if (!picked.empty() && picked.back() == '/') return picked + "mas90";
    return picked + "/mas90";
}

}  // namespace horavel::sync
