#pragma once
// Records in their two forms: the packed binary image a database stores, and the ProvideX
// delimited text the sync program exchanges (fields joined by one separator character, no
// quoting). Both adapter flavours go through these same routines.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/field_types.h"
#include "horavel/codec/result.h"
#include "horavel/codec/schema.h"
#include "horavel/codec/values.h"

namespace horavel::codec {

inline constexpr uint8_t kDefaultPvxDelimiter = 138;

// The code of schema field n: 1501 "A database has not been assigned" without a schema,
// 1501 "Field number out of range." for n outside 0..fieldCount-1.
Result<int32_t> GetFieldType(const SchemaBlock* schema, int32_t n);

// Whether the flavour converts fields of this code; 1506 or 1507 when it does not.
Status CheckConvertible(int32_t code, Flavour flavour);

// Binary image <-> field values, one value per schema field.
Result<Bytes> EncodeRecord(std::span<const FieldValue> values, const SchemaBlock& schema,
                           Flavour flavour);
Result<std::vector<FieldValue>> DecodeRecord(ByteView record, const SchemaBlock& schema,
                                             Flavour flavour);
// The same into `values`, reusing the storage of the texts it holds (a walk decodes every
// record into one structure). After a failure `values` holds no record.
Status DecodeRecordInto(ByteView record, const SchemaBlock& schema, Flavour flavour,
                        std::vector<FieldValue>& values);

// Text of one field <-> its value, with the flavour's tolerances (HotSync: empty Currency
// is 0, empty Date is 1899-12-30, Boolean "Y"/numeric-not-"0").
Result<FieldValue> FieldFromText(std::string_view text, int32_t code, Flavour flavour);
Result<std::string> FieldToText(const FieldValue& value, int32_t code, Flavour flavour);
// The same text appended to `out`; nothing is appended when the value does not convert.
Status AppendFieldText(const FieldValue& value, int32_t code, Flavour flavour, std::string& out);

// Splits at every occurrence of the separator (a UTF-8 character), no limit.
std::vector<std::string_view> SplitPvx(std::string_view text, std::string_view separator);

// Delimited text -> record bytes: fewer pieces than fields is subscript out of range (9),
// surplus pieces are ignored.
Result<Bytes> PvxToRecordBytes(std::string_view strData, const SchemaBlock& schema, Flavour flavour,
                               uint8_t delimiter);
Result<std::string> RecordBytesToPvx(ByteView record, const SchemaBlock& schema, Flavour flavour,
                                     uint8_t delimiter);

// How a record reads as delimited text: the separator between its fields, and the field codes
// whose pieces stay empty whatever the field holds (one bit per code).
struct TextForm {
    std::string_view separator;
    uint32_t emptyCodes = 0;

    static constexpr uint32_t Bit(int32_t code) { return code >= 0 && code < 32 ? 1u << code : 0; }
    bool Shows(int32_t code) const { return (emptyCodes & Bit(code)) == 0; }
};
// The record's text appended to `out`, in one pass over its bytes, for a caller that reads
// record after record. Every field is read and checked, shown or not. On failure `out` may
// hold part of the record.
Status AppendRecordText(ByteView record, const SchemaBlock& schema, Flavour flavour,
                        const TextForm& form, std::string& out);

}  // namespace horavel::codec
