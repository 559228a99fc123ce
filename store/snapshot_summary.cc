/*
 * Writes and reads the six-line summary text laid out in the header. FormatSummary emits the magic
 * line and then the five keys in kKeys order, hex-encoding the sync option. ParseSummary accepts
 * only that exact shape: six LF-ended lines, each key matched by position and each value parsed
 * whole. Any deviation makes it return nothing, so the caller can fall back on the database.
 */
#include "store/snapshot_summary.h"

#include <array>
#include <charconv>

namespace horavel::store {
namespace {

// Cannot be mistaken for a hex value, since its letters lie outside the upper-case digits Unhex
// accepts.
constexpr std::string_view kNoOption = "none";
constexpr std::array<std::string_view, 5> kKeys = {"option", "entries", "hours", "amount", "bytes"};
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte becomes two upper-case digits, high nibble first: a byte of value 74 gives "4A", and
// an empty code gives an empty text.
std::string Hex(std::string_view bytes) {
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 0xF];
    }
    return hex;
}

std::optional<std::string> Unhex(std::string_view hex) {
    // An odd length cannot be whole bytes; lower-case digits are refused too, since Hex never
    // writes them.
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// The whole text as a number of type T; nothing when it is not exactly one.
template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a prefix, so the end must reach the text's end: "12x" is refused, as is
    // empty text. A leading '+' is refused by from_chars itself, and so is '-' for uint64_t.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string FormatSummary(const SnapshotSummary& summary) {
    const std::string values[] = {
        summary.syncOption ? Hex(*summary.syncOption) : std::string(kNoOption),
        std::to_string(summary.entries), std::to_string(summary.hours.ticks),
        std::to_string(summary.amount.ticks), std::to_string(summary.fileBytes)};
    std::string text = std::string(kSummaryMagic) + "\n";
    for (size_t i = 0; i < kKeys.size(); ++i) {
        text += std::string(kKeys[i]) + "=" + values[i] + "\n";
    }
    return text;
}

std::optional<SnapshotSummary> ParseSummary(std::string_view text) {
    // Exactly six lines are taken, each needing its LF; a missing final LF or any text after the
    // sixth line refuses the summary.
    std::array<std::string_view, kKeys.size() + 1> lines;
    for (std::string_view& line : lines) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        line = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    if (!text.empty() || lines[0] != kSummaryMagic) return std::nullopt;
    std::array<std::string_view, kKeys.size()> values;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const std::string_view line = lines[i + 1];
        // Keys are matched by position, so a reordered or repeated key fails here, and the '='
        // check refuses a longer key such as "optionX".
        if (!line.starts_with(kKeys[i]) || line.substr(kKeys[i].size(), 1) != "=") {
            return std::nullopt;
        }
        values[i] = line.substr(kKeys[i].size() + 1);
    }
    SnapshotSummary summary;
    // An empty value decodes to an empty option code, which is kept apart from "none", meaning not
    // known.
    if (values[0] != kNoOption) {
        summary.syncOption = Unhex(values[0]);
        if (!summary.syncOption) return std::nullopt;
    }
    const auto entries = Number<int64_t>(values[1]);
    const auto hours = Number<int64_t>(values[2]);
    const auto amount = Number<int64_t>(values[3]);
    const auto bytes = Number<uint64_t>(values[4]);
    // Only entries must be non-negative; hours and amount ticks may be negative, and a value
    // beyond its type's range was already refused by from_chars.
    if (!entries || *entries < 0 || !hours || !amount || !bytes) return std::nullopt;
    summary.entries = *entries;
    summary.hours.ticks = *hours;
    summary.amount.ticks = *amount;
    summary.fileBytes = *bytes;
    return summary;
}

}  // namespace horavel::store
