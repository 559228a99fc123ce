#pragma once
// Checking the names and codes callers hand the handheld, and turning them into what the
// device files hold.

#include <cstdint>
#include <string>
#include <string_view>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite::detail {

struct DatabaseName {
    std::string text;     // UTF-8, as the caller gave it
    std::string ansi;     // Windows-1252, as the header stores it
    std::string escaped;  // the file name without extension
};

// kErrorInvalidArgument for an empty name, one with a NUL, or one over 31 bytes on the device.
Result<DatabaseName> CheckDatabaseName(std::string_view utf8Name);

// Four characters in the device's code page, packed first character most significant;
// kErrorInvalidArgument otherwise. `what` names the code in the message ("creator").
Result<uint32_t> FourCharacterCode(std::string_view utf8Code, std::string_view what);
std::string CodeToText(uint32_t code);

// A number the caller passed, checked against the range its field holds.
Status CheckRange(int64_t value, int64_t low, int64_t high, std::string_view what);

}  // namespace horavel::syncsuite::detail
