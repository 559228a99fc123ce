/*
 * Maps database names to file names in the device folder and back. Bytes that are letters, digits,
 * '-', '_' or space stay as they are, and every other byte becomes '%' followed by two upper-case
 * hex digits. Unescaping accepts only that exact spelling, so each name has exactly one file name.
 * DeviceLayout builds the database, temporary and lock paths from the escaped name.
 */
#include "horavel/syncsuite/device_layout.h"

namespace horavel::syncsuite {
namespace {

constexpr char kEscape = '%';
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ' ';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is never written, so it is not read either
}

std::string WithExtension(std::string_view escaped, DatabaseKind kind) {
    std::string name(escaped);
    name += kind == DatabaseKind::kRecords ? layout::kRecordExtension : layout::kResourceExtension;
    return name;
}

}  // namespace

std::string EscapeDatabaseName(std::string_view ansiName) {
    std::string escaped;
    // Each byte becomes at most three characters; for example, "a.b" turns into "a%2Eb", and '%'
    // itself becomes "%25".
    escaped.reserve(ansiName.size() * 3);
    for (const char ch : ansiName) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            escaped += ch;
        } else {
            escaped += kEscape;
            escaped += kHexDigits[c >> 4];
            escaped += kHexDigits[c & 0x0F];
        }
    }
    return escaped;
}

std::optional<std::string> UnescapeDatabaseName(std::string_view escaped) {
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i) {
        const auto c = static_cast<unsigned char>(escaped[i]);
        if (KeptAsIs(c)) {
            name += escaped[i];
            continue;
        }
        // Anything other than a kept character or a complete escape rejects the whole name,
        // including a '%' followed by fewer than two characters.
        if (c != kEscape || i + 2 >= escaped.size()) return std::nullopt;
        const int high = HexValue(escaped[i + 1]);
        const int low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto byte = static_cast<unsigned char>(high << 4 | low);
        // An escape of a kept character, such as "%41" for 'A', is refused so that one name never
        // has two file names.
        if (KeptAsIs(byte)) return std::nullopt;  // one name, one spelling
        name += static_cast<char>(byte);
        i += 2;
    }
    return name;
}

std::filesystem::path DeviceLayout::DatabaseFile(std::string_view escaped,
                                                 DatabaseKind kind) const {
    return DatabasesFolder() / WithExtension(escaped, kind);
}

std::filesystem::path DeviceLayout::TempFile(std::string_view escaped, DatabaseKind kind) const {
    // The leading dot and the added temporary extension keep the temporary apart from the database
    // file it will replace.
    return DatabasesFolder() /
           ("." + WithExtension(escaped, kind) + std::string(layout::kTempExtension));
}

std::filesystem::path DeviceLayout::LockFile(std::string_view escaped) const {
    // The lock path has no kind extension, so a record database and a resource database with the
    // same escaped name share one lock file.
    return LocksFolder() / (std::string(escaped) + std::string(layout::kLockExtension));
}

}  // namespace horavel::syncsuite
