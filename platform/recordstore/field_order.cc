/*
 * Reads fields out of encoded records and orders them. FieldLayout, built from a schema, knows
 * each field's type and size, the offsets of fields reached through fixed-size fields only, and
 * runs of neighbouring text or fixed fields. ReadWalking finds one field, and Starts finds where
 * every field begins in one pass. CompareField orders two values, FieldPrefix and
 * FieldPrefixContinued pack the start of a value into integers, and EncodeKey gives search text
 * the bytes a stored field would have.
 */
#include "field_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "big_endian.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/windows1252.h"

namespace horavel::store {
namespace {

// Maps each byte to itself, except 'a' to 'z' and 0xE0 to 0xFE (but not 0xF7), which move down by
// 32, and the four bytes set below.
constexpr std::array<uint8_t, 256> MakeFoldTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<uint8_t>(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) table[c] = static_cast<uint8_t>(c - 32);
    table[0x9A] = 0x8A;  // s caron
    table[0x9C] = 0x8C;  // oe
    table[0x9E] = 0x8E;  // z caron
    table[0xFF] = 0x9F;  // y diaeresis
    return table;
}
constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// The first differing folded byte decides; a text that matches the start of a longer one sorts
// first.
int CompareFolded(ByteView a, ByteView b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = kFold[a[i]] - kFold[b[i]];
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareRaw(ByteView a, ByteView b) {
    const size_t n = std::min(a.size(), b.size());
    // memcmp is skipped for empty views, because their data pointer may be null.
    if (n > 0) {
        const int d = std::memcmp(a.data(), b.data(), n);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Numbers as unsigned values that order like the signed or floating value.
uint64_t NumberKey(int32_t type, const uint8_t* p) {
    // Flipping the sign bit turns two's complement order into unsigned order: Integer -1 (0xFFFF)
    // becomes 0x7FFF and 0 becomes 0x8000. A negative double has every bit inverted, so a larger
    // magnitude sorts lower; any other gets its sign bit set, which places it above every negative
    // one.
    switch (type) {
        case codec::kFieldInteger:
            return static_cast<uint64_t>(pdb::Get16(p) ^ 0x8000u);
        case codec::kFieldLong:
            return static_cast<uint64_t>(pdb::Get32(p) ^ 0x80000000u);
        case codec::kFieldDate:  // unsigned seconds since 1904
            return pdb::Get32(p);
        case codec::kFieldCurrency:
            return pdb::Get64(p) ^ (uint64_t{1} << 63);
        case codec::kFieldDouble: {
            const uint64_t bits = pdb::Get64(p);
            return (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
        }
        default:
            return 0;
    }
}

// Moves `pos` past `count` texts, each up to its terminator, noting where each begins in
// `starts`; false when the record ends first. The terminators are found eight bytes at a time,
// every zero byte of a word at once: most texts of a record are short.
bool SkipTexts(ByteView record, size_t& pos, uint32_t* starts, int32_t count) {
    // The seven low bits of each byte. Adding them carries into a byte's high bit only when that
    // byte's low bits are not all zero.
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    const uint8_t* const data = record.data();
    const size_t size = record.size();
    int32_t ended = 0;
    starts[0] = static_cast<uint32_t>(pos);
    auto terminator = [&](size_t next) {
        if (++ended == count) {
            pos = next;
            return true;
        }
        starts[ended] = static_cast<uint32_t>(next);
        return false;
    };
    size_t at = pos;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        // The high bit of each byte that is zero, and of no other: no carry crosses a byte.
        for (uint64_t zeros = ~(((word & kLows) + kLows) | word | kLows); zeros != 0;
             zeros &= zeros - 1) {
            // Each set bit marks a zero byte. After the native-order load (swapped on big-endian
            // hosts), the lowest bit is the earliest byte, so countr_zero / 8 is its index: a zero
            // at byte 2 sets bit 23, which gives next = at + 3. Clearing the lowest bit visits the
            // terminators in order.
            if (terminator(at + static_cast<size_t>(std::countr_zero(zeros)) / 8 + 1)) return true;
        }
    }
    for (; at < size; ++at) {
        if (data[at] == 0 && terminator(at + 1)) return true;
    }
    return false;
}

bool IsNumber(int32_t type) {
    return type == codec::kFieldInteger || type == codec::kFieldLong || type == codec::kFieldDate ||
           type == codec::kFieldCurrency || type == codec::kFieldDouble;
}

}  // namespace

uint8_t FoldCase(uint8_t ansi) {
    return kFold[ansi];
}

FieldLayout::FieldLayout(const codec::SchemaBlock& schema) {
    // A field keeps an offset while every field before it has a fixed size, so the first text
    // still gets one and later fields get -1: Long, text, Integer gives 0, 4, -1.
    int32_t offset = 0;
    for (const auto& field : schema.fields) {
        types_.push_back(field.type);
        fixedOffset_.push_back(offset);
        if (offset >= 0)
            offset = field.type == codec::kFieldString
                         ? -1
                         : offset + codec::EncodedFieldSize(field.type);
        const bool text = field.type == codec::kFieldString;
        sizes_.push_back(text ? 0 : static_cast<uint32_t>(codec::EncodedFieldSize(field.type)));
        if (runs_.empty() || runs_.back().texts != text)
            runs_.push_back({static_cast<int32_t>(types_.size()) - 1, 0, text, 0});
        ++runs_.back().count;
        runs_.back().bytes += sizes_.back();
    }
}

FieldBytes FieldLayout::ReadWalking(ByteView record, int32_t field) const {
    size_t pos = 0;
    int32_t from = 0;
    // Skip straight to the last field whose offset is fixed.
    for (int32_t i = field; i >= 0; --i) {
        if (fixedOffset_[i] >= 0) {
            pos = static_cast<size_t>(fixedOffset_[i]);
            from = i;
            break;
        }
    }
    for (int32_t i = from; i <= field; ++i) {
        // Guards the subtractions below; a record too short for the field gives an absent value.
        if (pos > record.size()) return {};
        if (types_[i] == codec::kFieldString) {
            if (pos == record.size()) return {};  // no text; an empty record may have no bytes
            const auto* start = record.data() + pos;
            const auto* zero =
                static_cast<const uint8_t*>(std::memchr(start, 0, record.size() - pos));
            if (zero == nullptr) return {};
            const size_t length = static_cast<size_t>(zero - start);
            if (i == field) return {true, record.subspan(pos, length)};
            pos += length + 1;
        } else {
            const auto size = static_cast<size_t>(codec::EncodedFieldSize(types_[i]));
            if (size > record.size() - pos) return {};
            if (i == field) return {true, record.subspan(pos, size)};
            pos += size;
        }
    }
    return {};
}

bool FieldLayout::ReadEquals(ByteView record, int32_t field, ByteView key) const {
    const FieldBytes value = Read(record, field);
    return value.present && value.bytes.size() == key.size() &&
           std::equal(key.begin(), key.end(), value.bytes.begin());
}

bool FieldLayout::Fits(ByteView record) const {
    return types_.empty() || Read(record, count() - 1).present;
}

bool FieldLayout::Starts(ByteView record, std::vector<uint32_t>& starts) const {
    starts.resize(types_.size());
    size_t pos = 0;  // never beyond the record's end
    for (const Run& run : runs_) {
        uint32_t* start = starts.data() + run.first;
        if (run.texts) {
            if (!SkipTexts(record, pos, start, run.count)) return false;
            continue;
        }
        // One check covers a whole run of fixed fields, because their sizes are summed into
        // run.bytes.
        if (run.bytes > record.size() - pos) return false;
        for (int32_t i = 0; i < run.count; ++i) {
            start[i] = static_cast<uint32_t>(pos);
            pos += sizes_[static_cast<size_t>(run.first + i)];
        }
    }
    return true;
}

int CompareField(int32_t type, const FieldBytes& a, const FieldBytes& b) {
    // An absent value sorts before a present one, and two absent values are equal.
    if (!a.present || !b.present) return static_cast<int>(a.present) - static_cast<int>(b.present);
    if (type == codec::kFieldString) {
        const int folded = CompareFolded(a.bytes, b.bytes);
        // Raw bytes break ties between texts that differ only in case.
        return folded != 0 ? folded : CompareRaw(a.bytes, b.bytes);
    }
    if (IsNumber(type)) {
        const uint64_t x = NumberKey(type, a.bytes.data());
        const uint64_t y = NumberKey(type, b.bytes.data());
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return CompareRaw(a.bytes, b.bytes);
}

uint64_t FieldPrefix(int32_t type, const FieldBytes& field) {
    if (!field.present) return 0;
    if (IsNumber(type)) return NumberKey(type, field.bytes.data());
    // Texts give their first seven folded bytes, zero-padded, then a low byte: "ab" gives
    // 0x4142000000000001, and a text longer than seven bytes ends in 2 instead.
    uint64_t prefix = 0;
    const size_t n = std::min<size_t>(field.bytes.size(), 7);
    const bool fold = type == codec::kFieldString;
    for (size_t i = 0; i < 7; ++i) {
        const uint8_t b = i < n ? (fold ? kFold[field.bytes[i]] : field.bytes[i]) : 0;
        prefix = prefix << 8 | b;
    }
    // The low byte keeps absent (0) apart from present values; a longer value sorts after.
    return prefix << 8 | (field.bytes.size() > 7 ? 2 : 1);
}

uint64_t FieldPrefixContinued(int32_t type, const FieldBytes& field) {
    // Packs the eight folded bytes that follow the seven FieldPrefix takes, zero-padded; absent
    // values and non-text types give zero.
    if (!field.present || type != codec::kFieldString) return 0;
    uint64_t prefix = 0;
    for (size_t i = 7; i < 15; ++i)
        prefix = prefix << 8 | (i < field.bytes.size() ? kFold[field.bytes[i]] : 0);
    return prefix;
}

std::optional<codec::Bytes> EncodeKey(int32_t type, std::string_view text) {
    // A text becomes ANSI bytes with no terminator, as ReadWalking returns a text. Any other type
    // is parsed and encoded as a one-field record, which gives the bytes that field stores. The
    // result is nullopt when parsing or encoding fails.
    if (type == codec::kFieldString) {
        const std::string ansi = codec::Utf8ToAnsi(text);
        return codec::Bytes(ansi.begin(), ansi.end());
    }
    auto value = codec::FieldFromText(text, type, codec::Flavour::kDesktop);
    if (!value) return std::nullopt;
    codec::SchemaBlock one;
    one.fields.push_back({"", type});
    one.fieldCount = 1;
    auto bytes = codec::EncodeRecord(std::span(&value.value(), 1), one, codec::Flavour::kDesktop);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

bool StartsWithFolded(const FieldBytes& field, ByteView key) {
    // Absent fields never match, and an empty key matches every present field.
    if (!field.present || field.bytes.size() < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (kFold[field.bytes[i]] != kFold[key[i]]) return false;
    return true;
}

int CompareFoldedPrefix(const FieldBytes& field, ByteView key) {
    if (!field.present) return -1;
    // Only the field's first key-size bytes count, so any field that starts with the key, ignoring
    // case, compares as 0. Absent fields sort before every key.
    return CompareFolded(field.bytes.first(std::min(field.bytes.size(), key.size())), key);
}

}  // namespace horavel::store
