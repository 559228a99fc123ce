#pragma once
// How records compare by their fields, read straight from the packed record bytes.
//
// Strings compare by their Windows-1252 letters folded to upper case, then by their exact
// bytes, so that "acme" and "ACME" sort together and exactly equal values stay adjacent.
// Numbers and dates compare by value. A field the record's bytes cannot hold (a damaged
// record) reads as absent and sorts before every value.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/schema.h"

namespace horavel::store {

using codec::ByteView;

// The bytes of one field inside a record (a string without its terminator).
struct FieldBytes {
    bool present = false;
    ByteView bytes;
};

// Field positions of a schema, for reading one field of a record without decoding the rest.
class FieldLayout {
  public:
    FieldLayout() = default;
    explicit FieldLayout(const codec::SchemaBlock& schema);

    int32_t count() const { return static_cast<int32_t>(types_.size()); }
    int32_t type(int32_t field) const { return types_[field]; }
    [[gnu::always_inline]] FieldBytes Read(ByteView record, int32_t field) const {
        if (const auto at = FixedText(field)) return ReadTextAt(record, *at);
        return ReadWalking(record, field);
    }
    // Whether the field holds exactly `key`. For a text field the key holds no NUL byte.
    bool Equals(ByteView record, int32_t field, ByteView key) const {
        if (const auto at = FixedText(field)) return TextAtEquals(record, *at, key);
        return ReadEquals(record, field, key);
    }
    // True when the record's bytes hold every field of the schema.
    bool Fits(ByteView record) const;
    // Where each field begins in the record, in one pass over its bytes: `starts` gets count()
    // offsets. False, as Fits, when the bytes do not hold every field.
    bool Starts(ByteView record, std::vector<uint32_t>& starts) const;

    // The offset of a text field that no text precedes, whose bytes are read in place (a text
    // key's): finds and the key index read it in every record, in loops without a call.
    std::optional<size_t> FixedText(int32_t field) const {
        if (types_[field] != codec::kFieldString || fixedOffset_[field] < 0) return std::nullopt;
        return static_cast<size_t>(fixedOffset_[field]);
    }
    // The text at `at`, up to its terminator, looked for eight bytes at a time.
    [[gnu::always_inline]] static FieldBytes ReadTextAt(ByteView record, size_t at) {
        if (at > record.size()) return {};
        const uint8_t* text = record.data() + at;
        const size_t room = record.size() - at;
        size_t n = 0;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
            for (; n + 8 <= room; n += 8) {
                uint64_t word;
                std::memcpy(&word, text + n, sizeof word);
                // The lowest high bit set here marks the first zero byte.
                const uint64_t zeros = (word - kOnes) & ~word & kHighs;
                if (zeros != 0)
                    return {true,
                            ByteView(text, n + static_cast<size_t>(std::countr_zero(zeros)) / 8)};
            }
        }
        for (; n < room; ++n)
            if (text[n] == 0) return {true, ByteView(text, n)};
        return {};
    }
    // Whether the text at `at` is exactly `key`: its terminator right after the key's bytes,
    // and those bytes the key's.
    static bool TextAtEquals(ByteView record, size_t at, ByteView key) {
        return record.size() > at + key.size() && record[at + key.size()] == 0 &&
               SameBytes(record.data() + at, key.data(), key.size());
    }

  private:
    FieldBytes ReadWalking(ByteView record, int32_t field) const;
    bool ReadEquals(ByteView record, int32_t field, ByteView key) const;
    // memcmp(a, b, n) == 0, with the first and last eight bytes compared first and without
    // a call: most records a find tests differ there.
    static bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
        auto word = [](const uint8_t* p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (n < 8) {
            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        if (word(a) != word(b) || word(a + n - 8) != word(b + n - 8)) return false;
        return n <= 16 || std::memcmp(a + 8, b + 8, n - 16) == 0;
    }

    std::vector<int32_t> types_;
    std::vector<int32_t> fixedOffset_;  // offset of each field while no string precedes it
    // The fields as runs of texts and runs of fixed-size fields, for Starts.
    struct Run {
        int32_t first = 0;
        int32_t count = 0;
        bool texts = false;
        size_t bytes = 0;  // of a fixed run
    };
    std::vector<Run> runs_;
    std::vector<uint32_t> sizes_;  // of each fixed-size field
};

uint8_t FoldCase(uint8_t ansi);

// <0, 0, >0. Both fields of the same type.
int CompareField(int32_t type, const FieldBytes& a, const FieldBytes& b);

// A 64-bit summary that orders like CompareField wherever two summaries differ.
uint64_t FieldPrefix(int32_t type, const FieldBytes& field);
// For text, the next eight letters after those FieldPrefix summarises (0 for numbers): it
// orders like CompareField wherever two fields have equal FieldPrefix and it differs.
uint64_t FieldPrefixContinued(int32_t type, const FieldBytes& field);

// A key text read as a value of the field's type, encoded as the record would hold it:
// Windows-1252 bytes for strings, the adapters' text forms for numbers and dates. Empty when
// the text is no value of that type.
std::optional<codec::Bytes> EncodeKey(int32_t type, std::string_view text);

// For strings: does the field begin with the key, letters folded to upper case.
bool StartsWithFolded(const FieldBytes& field, ByteView key);
// Compares only the folded letters of the key's length (for finding the first such field).
int CompareFoldedPrefix(const FieldBytes& field, ByteView key);

}  // namespace horavel::store
