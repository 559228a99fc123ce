/*
 * Reads and builds the schema block stored with a database, and turns field definition strings
 * into schema fields. The block holds category flags, labels and unique ids at fixed offsets, then
 * an eight-byte signature. Only when the signature matches do a field count, a table of entries
 * (each a name offset and a type) and 0-terminated names follow, and every name is found by a
 * 16-bit offset counted from the signature. BuildSchemaBlock writes the layout ReadSchemaBlock
 * reads; names are stored as ANSI and returned as UTF-8 through CleanText.
 */
#include "horavel/codec/schema.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "horavel/codec/errors.h"
#include "horavel/codec/windows1252.h"

namespace horavel::codec {
namespace layout = schema_layout;
namespace {

// Text stored in a block: 0 bytes removed, leading and trailing spaces trimmed.
std::string CleanText(std::string_view ansi) {
    std::string text;
    for (char c : ansi) {
        if (c != '\0') text += c;
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return AnsiToUtf8(std::string_view(text).substr(first, last - first + 1));
}

// Big-endian, with no bounds check: each caller compares the block size first.
uint16_t U16At(ByteView block, size_t offset) {
    return static_cast<uint16_t>(block[offset] << 8 | block[offset + 1]);
}

// Only the low 16 bits are written, so callers mask the value or check it for overflow beforehand.
void PutU16(Bytes& block, size_t offset, uint32_t value) {
    block[offset] = static_cast<uint8_t>(value >> 8);
    block[offset + 1] = static_cast<uint8_t>(value);
}

// The 0-terminated name at `offset` from the signature, or subscript out of range when the
// offset or the name runs past the block.
Result<std::string> NameAt(ByteView block, uint16_t offset) {
    const size_t start = layout::kSignature + offset;
    if (start >= block.size()) return errors::SubscriptOutOfRange();
    const auto* begin = block.data() + start;
    const auto* end = static_cast<const uint8_t*>(std::memchr(begin, 0, block.size() - start));
    if (end == nullptr) return errors::SubscriptOutOfRange();
    return CleanText(
        std::string_view(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)));
}

}  // namespace

// Pieces joined by '+' are parsed: the letter before the colon gives the type, the text after it
// gives the name, and a leading * marks a key. "*S:Name+L:Qty" gives names Name and Qty, types
// String and Long, and one key, Name. An unknown letter is kept as type 0, while an empty piece or
// a piece without a letter is an invalid argument.
Result<DataDefinition> ParseDataDefinition(std::string_view definition, Flavour flavour) {
    if (definition.empty()) return errors::NoDataDefinition();
    DataDefinition out;
    size_t start = 0;
    while (true) {
        const size_t plus = definition.find('+', start);
        const std::string_view piece = definition.substr(start, plus - start);
        const size_t colon = piece.find(':');
        if (colon == std::string_view::npos || colon == 0) return errors::InvalidArgument();
        const std::string name(piece.substr(colon + 1));
        out.names.push_back(name);
        out.types.push_back(FieldTypeFromLetter(piece[colon - 1], flavour));
        if (piece.front() == '*') {
            out.keyNames.push_back(name);
            ++out.keyCount;
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    out.fieldCount = static_cast<int32_t>(out.names.size());
    return out;
}

Result<SchemaBlock> ReadSchemaBlock(ByteView block) {
    // An empty block gets its own error, distinct from a short one.
    if (block.empty()) return errors::TypeMismatch();
    if (block.size() < layout::kMinimumBlock) return errors::SubscriptOutOfRange();

    SchemaBlock schema;
    schema.categoryFlags = U16At(block, layout::kCategoryFlags);
    for (size_t i = 0; i < layout::kCategoryCount; ++i) {
        const auto* label = block.data() + layout::kCategoryLabels + i * layout::kCategoryLabelSize;
        schema.categoryLabels[i] = CleanText(
            std::string_view(reinterpret_cast<const char*>(label), layout::kCategoryLabelSize));
        schema.categoryUniqueIds[i] = block[layout::kCategoryUniqueIds + i];
    }
    schema.lastUniqueId = block[layout::kLastUniqueId];

    const std::string signature = CleanText(
        std::string_view(reinterpret_cast<const char*>(block.data() + layout::kSignature), 8));
    // Without the signature the block carries only categories, and it is returned with no fields
    // and no error.
    if (signature != layout::kSignatureText) return schema;

    if (block.size() < layout::kFieldEntries) return errors::SubscriptOutOfRange();
    // The count is read as signed, so a stored value of 0x8000 or more is refused instead of being
    // taken as a huge count.
    const auto count = static_cast<int16_t>(U16At(block, layout::kFieldCount));
    if (count < 0) return errors::SubscriptOutOfRange();
    if (block.size() < layout::kFieldEntries + layout::kFieldEntrySize * count)
        return errors::SubscriptOutOfRange();

    auto name = NameAt(block, U16At(block, layout::kNameOffset));
    if (!name) return name.error();
    schema.schemaName = std::move(name).value();
    schema.fieldCount = count;
    schema.fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        const size_t entry = layout::kFieldEntries + layout::kFieldEntrySize * i;
        auto fieldName = NameAt(block, U16At(block, entry));
        if (!fieldName) return fieldName.error();
        schema.fields.push_back({std::move(fieldName).value(), U16At(block, entry + 2)});
    }
    return schema;
}

int32_t FixedPartSize(const SchemaBlock& schema) {
    int32_t size = 0;
    for (const auto& field : schema.fields) size += EncodedFieldSize(field.type);
    return size;
}

// The names follow the entry table: the schema name comes first, then each field name in order.
// The block starts zero-filled, so putName skips one byte after each name and that byte stays 0 as
// the terminator. With no fields and the name "Db" the block is kFieldEntries + 3 bytes.
Result<Bytes> BuildSchemaBlock(const SchemaBlock& schema) {
    const size_t n = schema.fields.size();
    const std::string schemaName = Utf8ToAnsi(schema.schemaName);
    std::vector<std::string> names;
    names.reserve(n);
    size_t namesLength = schemaName.size() + 1;
    for (const auto& field : schema.fields) {
        names.push_back(Utf8ToAnsi(field.name));
        namesLength += names.back().size() + 1;
    }
    const size_t length = layout::kFieldEntries + layout::kFieldEntrySize * n + namesLength;
    // Every offset is counted from the signature in 16 bits; the last one is length - 277. The
    // fixed-part size has 16 bits too: many wide fields with short names outgrow it first.
    if (n > static_cast<size_t>(std::numeric_limits<int16_t>::max()) ||
        length - (layout::kSignature + 1) > std::numeric_limits<uint16_t>::max() ||
        FixedPartSize(schema) > std::numeric_limits<uint16_t>::max())
        return errors::Overflow();

    Bytes block(length, 0);
    PutU16(block, layout::kCategoryFlags, static_cast<uint32_t>(schema.categoryFlags) & 0xFFFF);
    for (size_t i = 0; i < layout::kCategoryCount; ++i) {
        const std::string label = Utf8ToAnsi(schema.categoryLabels[i]);
        // A label longer than its slot is cut to fit; one that fills the slot exactly has no 0,
        // which CleanText tolerates because it reads the full width.
        std::memcpy(block.data() + layout::kCategoryLabels + i * layout::kCategoryLabelSize,
                    label.data(), std::min(label.size(), layout::kCategoryLabelSize));
        block[layout::kCategoryUniqueIds + i] = schema.categoryUniqueIds[i];
    }
    block[layout::kLastUniqueId] = schema.lastUniqueId;
    std::memcpy(block.data() + layout::kSignature, layout::kSignatureText.data(), 8);
    PutU16(block, layout::kBlockLength, static_cast<uint32_t>(length - (layout::kSignature + 1)));
    const size_t firstName = layout::kFieldEntries + layout::kFieldEntrySize * n;
    PutU16(block, layout::kNameOffset, static_cast<uint32_t>(firstName - layout::kSignature));
    PutU16(block, layout::kFieldCount, static_cast<uint32_t>(n));
    PutU16(block, layout::kFixedPartSize, static_cast<uint32_t>(FixedPartSize(schema)));

    size_t cursor = firstName;
    auto putName = [&](const std::string& ansi) {
        std::memcpy(block.data() + cursor, ansi.data(), ansi.size());
        cursor += ansi.size() + 1;
    };
    putName(schemaName);
    for (size_t i = 0; i < n; ++i) {
        const size_t entry = layout::kFieldEntries + layout::kFieldEntrySize * i;
        PutU16(block, entry, static_cast<uint32_t>(cursor - layout::kSignature));
        PutU16(block, entry + 2, static_cast<uint32_t>(schema.fields[i].type) & 0xFFFF);
        putName(names[i]);
    }
    return block;
}

// With usesKey a String field named Key comes first, ahead of the defined fields. The field count
// is taken from the vector, not from the parsed definition.
Result<SchemaBlock> MakeSchema(std::string_view definition, bool usesKey,
                               std::string_view databaseName, Flavour flavour) {
    auto parsed = ParseDataDefinition(definition, flavour);
    if (!parsed) return parsed.error();
    const DataDefinition& def = parsed.value();

    SchemaBlock schema;
    schema.schemaName = std::string(databaseName);
    if (usesKey) schema.fields.push_back({"Key", kFieldString});
    for (int32_t i = 0; i < def.fieldCount; ++i) {
        if (def.types[i] < 0 || def.types[i] >= 10) return errors::InvalidField();
        schema.fields.push_back({def.names[i], def.types[i]});
    }
    if (schema.fields.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
        return errors::Overflow();
    schema.fieldCount = static_cast<int16_t>(schema.fields.size());
    return schema;
}

// Parsed in the Desktop flavour, so B, F and Y give type 0, and Integer has no name either; each
// of these ends as invalid use of null. Every entry ends with a comma, so "S:Name+L:Qty" with
// usesKey gives "Key String,Name String,Qty Long,".
Result<std::string> DesktopTableDefinition(std::string_view definition, bool usesKey) {
    auto parsed = ParseDataDefinition(definition, Flavour::kDesktop);
    if (!parsed) return parsed.error();
    std::string text = usesKey ? "Key String," : "";
    for (int32_t i = 0; i < parsed.value().fieldCount; ++i) {
        const std::string_view typeName = FieldTypeName(parsed.value().types[i]);
        if (typeName.empty()) return errors::InvalidUseOfNull();
        text += parsed.value().names[i];
        text += ' ';
        text += typeName;
        text += ',';
    }
    return text;
}

// Entries are split on commas and trimmed of spaces; the last space separates the name from the
// type, so "First Name String" gives the name "First Name" and the type String, matched ignoring
// case. Empty entries, such as the one after a trailing comma, are skipped, so an empty text gives
// no fields. Only spaces are trimmed, so a tab stays part of the name or the type.
Result<std::vector<SchemaField>> ParseTableDefinition(std::string_view text) {
    std::vector<SchemaField> fields;
    size_t start = 0;
    // After the last entry start becomes size + 1, which ends the loop; the <= lets a final empty
    // entry be visited and skipped.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view entry = text.substr(start, comma - start);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        start = comma + 1;
        if (entry.empty()) continue;
        const size_t blank = entry.rfind(' ');
        if (blank == std::string_view::npos || blank == 0) return errors::InvalidArgument();
        std::string_view name = entry.substr(0, blank);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        const int32_t type = FieldTypeFromName(entry.substr(blank + 1));
        if (type == 0 || name.empty()) return errors::InvalidArgument();
        fields.push_back({std::string(name), type});
    }
    return fields;
}

}  // namespace horavel::codec
