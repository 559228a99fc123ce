#pragma once
// Text crosses every interface as UTF-8; record files hold one Windows-1252 byte per
// character. A character the code page cannot hold is stored as "?".

#include <cstdint>
#include <string>
#include <string_view>

namespace horavel::codec {

std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
// The same into `out`, reusing its storage.
void AnsiToUtf8Into(std::string_view ansi, std::string& out);
// The same appended to `out`.
void AppendAnsiAsUtf8(std::string_view ansi, std::string& out);

// The character whose Windows-1252 code is `code`, as UTF-8 (138 gives U+0160).
std::string CharFromAnsiCode(uint8_t code);

}  // namespace horavel::codec
