/*
 * Checks the database names, four-character codes and numbers that callers pass. Names are
 * converted to Windows-1252 and escaped for use as file names.
 */
#include "names.h"

#include "horavel/codec/windows1252.h"
#include "horavel/syncsuite/device_layout.h"
#include "pdb_file.h"

namespace horavel::syncsuite::detail {
namespace {

Error Invalid(std::string description) {
    return SyncSuiteFailure(kErrorInvalidArgument, std::move(description));
}

}  // namespace

Result<DatabaseName> CheckDatabaseName(std::string_view utf8Name) {
    if (utf8Name.empty()) return Invalid("a database needs a name");
    if (utf8Name.find('\0') != std::string_view::npos)
        return Invalid("a database name holds no NUL character");
    // The length limit applies to the Windows-1252 bytes and not to the UTF-8 input, so accented
    // letters count by their single-byte form.
    DatabaseName name{std::string(utf8Name), codec::Utf8ToAnsi(utf8Name), {}};
    if (name.ansi.size() > kMaxDatabaseName)
        return Invalid("the database name \"" + name.text + "\" is longer than 31 characters");
    name.escaped = EscapeDatabaseName(name.ansi);
    return name;
}

Result<uint32_t> FourCharacterCode(std::string_view utf8Code, std::string_view what) {
    const std::string ansi = codec::Utf8ToAnsi(utf8Code);
    if (ansi.size() != 4) {
        return Invalid("the " + std::string(what) + " code \"" + std::string(utf8Code) +
                       "\" is not four characters");
    }
    uint32_t code = 0;
    // The first character goes into the high byte; for example, "Syst" gives 0x53797374.
    for (const char c : ansi) code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

std::string CodeToText(uint32_t code) {
    return codec::AnsiToUtf8(pdb::CodeText(code));
}

Status CheckRange(int64_t value, int64_t low, int64_t high, std::string_view what) {
    // Both bounds are inclusive.
    if (value < low || value > high) {
        return Invalid("the " + std::string(what) + " " + std::to_string(value) + " is outside " +
                       std::to_string(low) + ".." + std::to_string(high));
    }
    return Status::Ok();
}

}  // namespace horavel::syncsuite::detail
