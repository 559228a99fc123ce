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
    if (n > 0) {
        const int d = std::memcmp(a.data(), b.data(), n);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Numbers as unsigned values that order like the signed or floating value.
uint64_t NumberKey(int32_t type, const uint8_t* p) {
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

bool IsNumber(int32_t type) {
    return type == codec::kFieldInteger || type == codec::kFieldLong || type == codec::kFieldDate ||
           type == codec::kFieldCurrency || type == codec::kFieldDouble;
}

}  // namespace

uint8_t FoldCase(uint8_t ansi) {
    return kFold[ansi];
}

FieldLayout::FieldLayout(const codec::SchemaBlock& schema) {
    int32_t offset = 0;
    for (const auto& field : schema.fields) {
        types_.push_back(field.type);
        fixedOffset_.push_back(offset);
        if (offset >= 0)
            offset = field.type == codec::kFieldString
                         ? -1
                         : offset + codec::EncodedFieldSize(field.type);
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
        if (pos > record.size()) return {};
        if (types_[i] == codec::kFieldString) {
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
    for (size_t i = 0; i < types_.size(); ++i) {
        starts[i] = static_cast<uint32_t>(pos);
        if (types_[i] == codec::kFieldString) {
            const FieldBytes text = ReadTextAt(record, pos);
            if (!text.present) return false;
            pos += text.bytes.size() + 1;
        } else {
            const auto size = static_cast<size_t>(codec::EncodedFieldSize(types_[i]));
            if (size > record.size() - pos) return false;
            pos += size;
        }
    }
    return true;
}

int CompareField(int32_t type, const FieldBytes& a, const FieldBytes& b) {
    if (!a.present || !b.present) return static_cast<int>(a.present) - static_cast<int>(b.present);
    if (type == codec::kFieldString) {
        const int folded = CompareFolded(a.bytes, b.bytes);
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
    if (!field.present || type != codec::kFieldString) return 0;
    uint64_t prefix = 0;
    for (size_t i = 7; i < 15; ++i)
        prefix = prefix << 8 | (i < field.bytes.size() ? kFold[field.bytes[i]] : 0);
    return prefix;
}

std::optional<codec::Bytes> EncodeKey(int32_t type, std::string_view text) {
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
    if (!field.present || field.bytes.size() < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (kFold[field.bytes[i]] != kFold[key[i]]) return false;
    return true;
}

int CompareFoldedPrefix(const FieldBytes& field, ByteView key) {
    if (!field.present) return -1;
    return CompareFolded(field.bytes.first(std::min(field.bytes.size(), key.size())), key);
}

}  // namespace horavel::store
