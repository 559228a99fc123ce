#pragma once
// How records compare by their fields, read straight from the packed record bytes.
//
// Strings compare by their Windows-1252 letters folded to upper case, then by their exact
// bytes, so that "acme" and "ACME" sort together and exactly equal values stay adjacent.
// Numbers and dates compare by value. A field the record's bytes cannot hold (a damaged
// record) reads as absent and sorts before every value.

#include <cstdint>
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
    FieldBytes Read(ByteView record, int32_t field) const;
    // Whether the field holds exactly `key`. For a text field the key holds no NUL byte.
    bool Equals(ByteView record, int32_t field, ByteView key) const;
    // True when the record's bytes hold every field of the schema.
    bool Fits(ByteView record) const;

  private:
    std::vector<int32_t> types_;
    std::vector<int32_t> fixedOffset_;  // offset of each field while no string precedes it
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
