#include "horavel/codec/windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace horavel::codec {
namespace {

// Unicode code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves
// undefined, which map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t CodePointOf(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        char32_t mapped = kHighControls[byte - 0x80];
        return mapped != 0 ? mapped : byte;
    }
    return byte;
}

int ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        char32_t mapped = kHighControls[i];
        if (mapped == cp || (mapped == 0 && cp == 0x80 + i)) return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i. A malformed sequence yields U+FFFD and
// consumes one byte, so that no input can stall or overrun the loop.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto cont = static_cast<uint8_t>(text[i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    // An overlong form (C0 80 for a NUL), a surrogate or a value beyond Unicode is no
    // character: it must not slip a NUL or anything else past the checks of the text.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

bool IsAscii(std::string_view text) {
    // Eight bytes at a time: texts are read and written with every record.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    for (; text.size() >= 8; text.remove_prefix(8)) {
        uint64_t word;
        std::memcpy(&word, text.data(), 8);
        if ((word & kHighBits) != 0) return false;
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);  // the same bytes in both encodings
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        int byte = ByteOf(NextCodePoint(utf8, i));
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    AnsiToUtf8Into(ansi, out);
    return out;
}

void AnsiToUtf8Into(std::string_view ansi, std::string& out) {
    out.clear();
    AppendAnsiAsUtf8(ansi, out);
}

void AppendAnsiAsUtf8(std::string_view ansi, std::string& out) {
    if (IsAscii(ansi)) {
        out.append(ansi);
        return;
    }
    out.reserve(out.size() + ansi.size());
    for (char c : ansi) AppendUtf8(out, CodePointOf(static_cast<uint8_t>(c)));
}

std::string CharFromAnsiCode(uint8_t code) {
    std::string out;
    AppendUtf8(out, CodePointOf(code));
    return out;
}

}  // namespace horavel::codec
