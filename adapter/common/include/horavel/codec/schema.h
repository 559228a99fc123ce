#pragma once
// Data-definition strings ("*S:CustNo+S:Name+C:Balance"), the schema block kept in a
// database's application info block, and the desktop table-definition text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/field_types.h"
#include "horavel/codec/result.h"

namespace horavel::codec {

struct SchemaField {
    std::string name;
    int32_t type = 0;
    friend bool operator==(const SchemaField&, const SchemaField&) = default;
};

struct SchemaBlock {
    int32_t categoryFlags = 0;  // only the low 16 bits are stored
    std::array<std::string, 16> categoryLabels;
    std::array<uint8_t, 16> categoryUniqueIds{};
    uint8_t lastUniqueId = 0;
    std::string schemaName;
    int16_t fieldCount = 0;
    std::vector<SchemaField> fields;
    friend bool operator==(const SchemaBlock&, const SchemaBlock&) = default;
};

struct DataDefinition {
    int32_t fieldCount = 0;
    std::vector<std::string> names;
    std::vector<int32_t> types;
    int32_t keyCount = 0;
    std::vector<std::string> keyNames;
};

// Application info block layout: offsets from the start of the block.
namespace schema_layout {
inline constexpr size_t kCategoryFlags = 0;
inline constexpr size_t kCategoryLabels = 2;
inline constexpr size_t kCategoryLabelSize = 16;
inline constexpr size_t kCategoryCount = 16;
inline constexpr size_t kCategoryUniqueIds = 258;
inline constexpr size_t kLastUniqueId = 274;
inline constexpr size_t kSignature = 276;  // also the base of every offset stored below
inline constexpr std::string_view kSignatureText = "ORVANTA2";
inline constexpr size_t kBlockLength = 288;  // block length - 277
inline constexpr size_t kNameOffset = 290;   // schema name offset, from kSignature
inline constexpr size_t kFieldCount = 292;
inline constexpr size_t kFixedPartSize = 294;
inline constexpr size_t kFieldEntries = 300;  // 6 bytes a field: name offset, type, 0
inline constexpr size_t kFieldEntrySize = 6;
inline constexpr size_t kMinimumBlock = 284;  // shorter blocks do not reach the signature
}  // namespace schema_layout

// Fails with 1509 on an empty definition and with invalid argument (5) on a piece whose ":"
// is missing or first.
Result<DataDefinition> ParseDataDefinition(std::string_view definition, Flavour flavour);

// Fails with type mismatch (13) on an absent (empty) block, with subscript out of range (9) on
// one shorter than 284 bytes or whose counts or offsets point past its end. A block without
// the signature reads as field count 0.
Result<SchemaBlock> ReadSchemaBlock(ByteView block);

// Fails with overflow (6) when the block's offsets would not fit their 16 bits.
Result<Bytes> BuildSchemaBlock(const SchemaBlock& schema);

int32_t FixedPartSize(const SchemaBlock& schema);

// The schema that creating a database writes: the parsed definition, a first "Key" String
// field when usesKey is set, the database name as schema name. Fails as ParseDataDefinition,
// and with 1501 "An Invalid field has been specified" for a code below 0 or above 9.
Result<SchemaBlock> MakeSchema(std::string_view definition, bool usesKey,
                               std::string_view databaseName, Flavour flavour);

// "Key String," when usesKey, then "Name Type," per field. Fails with invalid use of null
// (94) for a field whose code has no type name.
Result<std::string> DesktopTableDefinition(std::string_view definition, bool usesKey);

// The fields of a table-definition text: entries "Name Type" ending in ","; blanks around an
// entry are ignored. Fails with invalid argument (5) on an entry without a known type name.
Result<std::vector<SchemaField>> ParseTableDefinition(std::string_view text);

}  // namespace horavel::codec
