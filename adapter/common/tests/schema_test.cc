/*
 * Tests the schema codec through its public functions. It covers data definitions made of
 * "letter:name" pieces joined by "+", where "*" marks a key field; it builds the application info
 * block from a SchemaBlock and reads it back; and it builds and parses the desktop table
 * definition text. Checks compare parsed values, big-endian words at fixed offsets of a built
 * block, and error numbers from ErrorNumber, where 0 means success. Block reads are tried against
 * truncation, damaged offsets and a missing signature, and builds against sizes beyond 16-bit
 * offsets.
 */
#include "horavel/codec/schema.h"

#include <gtest/gtest.h>

#include "horavel/codec/errors.h"
#include "test_support.h"

namespace horavel::codec {
namespace {

using testing::ErrorNumber;
namespace layout = schema_layout;

// Reads a big-endian word, high byte first, so bytes 0x01 0x2C give 300; offset and offset + 1
// must lie inside the block.
uint16_t U16(const Bytes& block, size_t offset) {
    return static_cast<uint16_t>(block[offset] << 8 | block[offset + 1]);
}

// Letters map to type numbers: S 5, C 9, T 7, L 3, I 2, D 8. B, F and Y give 0 with kDesktop but
// 6, 4 and 1 with kHotSync. Unknown or lower-case letters still parse, with type 0. The name is
// everything after the first colon, kept verbatim with blanks and later colons, so "S: Name" gives
// " Name" and "S:a:b" gives "a:b".
TEST(DataDefinition, ParsesFieldsTypesAndKeys) {
    const struct {
        const char* definition;
        Flavour flavour;
        std::vector<std::string> names;
        std::vector<int32_t> types;
        std::vector<std::string> keys;
    } cases[] = {
        {"S:Name", Flavour::kDesktop, {"Name"}, {5}, {}},
        {"*S:Id+C:Amount", Flavour::kDesktop, {"Id", "Amount"}, {5, 9}, {"Id"}},
        {"*S:CustNo+S:Name+C:Balance+T:LastSale",
         Flavour::kDesktop,
         {"CustNo", "Name", "Balance", "LastSale"},
         {5, 5, 9, 7},
         {"CustNo"}},
        {"L:Qty+I:Small+D:Ratio", Flavour::kDesktop, {"Qty", "Small", "Ratio"}, {3, 2, 8}, {}},
        {"X:Name", Flavour::kDesktop, {"Name"}, {0}, {}},
        {"s:lower", Flavour::kDesktop, {"lower"}, {0}, {}},
        {"S:Name +C:Amount", Flavour::kDesktop, {"Name ", "Amount"}, {5, 9}, {}},
        {"S: Name+ C:Amount", Flavour::kDesktop, {" Name", "Amount"}, {5, 9}, {}},
        {"S:a:b", Flavour::kDesktop, {"a:b"}, {5}, {}},
        {"B:Flag+F:F+Y:Y", Flavour::kDesktop, {"Flag", "F", "Y"}, {0, 0, 0}, {}},
        {"B:Flag+F:F+Y:Y", Flavour::kHotSync, {"Flag", "F", "Y"}, {6, 4, 1}, {}},
    };
    // The counts must match the vectors too: fieldCount is the number of names and keyCount the
    // number of "*" fields.
    for (const auto& c : cases) {
        auto parsed = ParseDataDefinition(c.definition, c.flavour);
        ASSERT_TRUE(parsed.ok()) << c.definition;
        EXPECT_EQ(parsed.value().fieldCount, static_cast<int32_t>(c.names.size()));
        EXPECT_EQ(parsed.value().names, c.names) << c.definition;
        EXPECT_EQ(parsed.value().types, c.types) << c.definition;
        EXPECT_EQ(parsed.value().keyNames, c.keys) << c.definition;
        EXPECT_EQ(parsed.value().keyCount, static_cast<int32_t>(c.keys.size()));
    }
}

// Empty text has its own error, 1509 with source and description. Every other case gives
// kInvalidArgument: a piece with no colon, no letter before the colon, or an empty piece from a
// trailing, doubled or leading "+".
TEST(DataDefinition, RejectsEmptyDefinitionsAndPiecesWithoutALetter) {
    auto empty = ParseDataDefinition("", Flavour::kDesktop);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), (Error{1509, "PalmRecordAdapter", "No Data Definition"}));
    for (const char* bad : {"Name", ":Name", "S:A+", "S:A++S:B", "+S:A"}) {
        EXPECT_EQ(ErrorNumber(ParseDataDefinition(bad, Flavour::kDesktop)), kInvalidArgument)
            << bad;
    }
}

// One Long field "Qty" in a schema named "Stock". The signature occupies bytes 276 to 283 and two
// zero words follow. The entry table starts at 300 with three words per field (name offset, type,
// zero), and the 0-terminated names start at 306. The size is 306 + 6 for "Stock\0" + 4 for
// "Qty\0" = 316.
TEST(SchemaBlock, StockExampleHasTheDocumentedLayout) {
    auto schema = MakeSchema("L:Qty", false, "Stock", Flavour::kDesktop);
    ASSERT_TRUE(schema.ok());
    auto block = BuildSchemaBlock(schema.value());
    ASSERT_TRUE(block.ok());
    const Bytes& b = block.value();
    EXPECT_EQ(b.size(), 316u);
    EXPECT_EQ(std::string(b.begin() + 276, b.begin() + 284), "ORVANTA2");
    EXPECT_EQ(U16(b, 284), 0);
    EXPECT_EQ(U16(b, 286), 0);
    EXPECT_EQ(U16(b, layout::kBlockLength), 39);
    // Name offsets count from byte 276: the schema name at 306 gives 30, and "Qty" at 306 + 6 =
    // 312 gives 36.
    EXPECT_EQ(U16(b, layout::kNameOffset), 30);
    EXPECT_EQ(U16(b, layout::kFieldCount), 1);
    // 4 is the encoded size of a Long, the only field.
    EXPECT_EQ(U16(b, layout::kFixedPartSize), 4);
    EXPECT_EQ(U16(b, 300), 36);  // first name offset
    EXPECT_EQ(U16(b, 302), 3);   // Long
    EXPECT_EQ(U16(b, 304), 0);
    EXPECT_EQ(std::string(b.begin() + 306, b.end()), std::string("Stock\0Qty\0", 10));
    EXPECT_EQ(FixedPartSize(schema.value()), 4);
}

// With usesKey a String field "Key" comes before the definition's fields. The size is 300 + two
// 6-byte entries + "Things\0" 7 + "Key\0" 4 + "A\0" 2 = 325. The fixed part is two Strings at 1
// each.
TEST(SchemaBlock, UsesKeyPutsAStringKeyFieldFirst) {
    auto schema = MakeSchema("S:A", true, "Things", Flavour::kDesktop);
    ASSERT_TRUE(schema.ok());
    EXPECT_EQ(schema.value().fields,
              (std::vector<SchemaField>{{"Key", kFieldString}, {"A", kFieldString}}));
    auto block = BuildSchemaBlock(schema.value());
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(block.value().size(), 300u + 12 + (6 + 1) + 4 + 2);
    EXPECT_EQ(U16(block.value(), layout::kFixedPartSize), 2);
}

// Each code from 0 to 10 appears once, so the expected total is the sum of the listed sizes.
TEST(SchemaBlock, FixedPartSizeSumsTheEncodedSizes) {
    SchemaBlock schema;
    for (int32_t code = 0; code <= 10; ++code) schema.fields.push_back({"f", code});
    // codes 1..9: 1, 2, 4, 4, 1, 1, 4, 8, 8; 0 and 10 count nothing
    EXPECT_EQ(FixedPartSize(schema), 33);
}

// Fills each part the block carries: category flags, labels of up to 16 characters including a
// multi-byte UTF-8 one, unique ids 0, 3, ..., 45, the last unique id, a name and five fields of
// mixed types. This lets a single comparison after a round trip cover all of them.
SchemaBlock SampleSchema() {
    SchemaBlock schema;
    schema.categoryFlags = 0x1234;
    schema.categoryLabels[0] = "Unfiled";
    schema.categoryLabels[1] = "SixteenCharsLong";
    schema.categoryLabels[15] = "Caf\xC3\xA9";
    for (uint8_t i = 0; i < 16; ++i) schema.categoryUniqueIds[i] = i * 3;
    schema.lastUniqueId = 47;
    schema.schemaName = "ABCCustomers-Hrvl";
    schema.fields = {{"Key", 5}, {"CustNo", 5}, {"Balance", 9}, {"LastSale", 7}, {"Qty", 3}};
    schema.fieldCount = 5;
    return schema;
}

// Equality of the whole SchemaBlock means the builder and the reader agree on every field,
// including the UTF-8 label.
TEST(SchemaBlock, RoundTripsThroughTheApplicationInfoBlock) {
    const SchemaBlock schema = SampleSchema();
    auto block = BuildSchemaBlock(schema);
    ASSERT_TRUE(block.ok());
    auto read = ReadSchemaBlock(block.value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), schema);
}

// A 17-character label comes back cut to 16, and blanks on both sides of a label are trimmed.
// Flags left unset read back as 0.
TEST(SchemaBlock, LongLabelsAreCutAndSpacesTrimmed) {
    SchemaBlock schema;
    schema.categoryLabels[2] = "SeventeenCharsLng";
    schema.categoryLabels[3] = "  padded ";
    auto read = ReadSchemaBlock(BuildSchemaBlock(schema).value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().categoryLabels[2], "SeventeenCharsLn");
    EXPECT_EQ(read.value().categoryLabels[3], "padded");
    EXPECT_EQ(read.value().categoryFlags, 0);
}

// Changing one signature byte makes the reader skip the field part without failing, while the
// category part stays, hence lastUniqueId 47. A block of exactly 284 zero bytes, ending right
// after the signature position, also reads with no fields.
TEST(SchemaBlock, ABlockWithoutTheSignatureHasNoFields) {
    Bytes block = BuildSchemaBlock(SampleSchema()).value();
    block[276] = 'X';
    auto read = ReadSchemaBlock(block);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().fieldCount, 0);
    EXPECT_TRUE(read.value().fields.empty());
    EXPECT_EQ(read.value().lastUniqueId, 47);

    auto bare = ReadSchemaBlock(Bytes(284, 0));
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().fieldCount, 0);
}

TEST(SchemaBlock, AbsentOrShortBlocksFail) {
    // No bytes at all gives kTypeMismatch; 283 bytes, one short of 284, gives
    // kSubscriptOutOfRange.
    EXPECT_EQ(ErrorNumber(ReadSchemaBlock(Bytes{})), kTypeMismatch);
    EXPECT_EQ(ErrorNumber(ReadSchemaBlock(Bytes(283, 0))), kSubscriptOutOfRange);
}

// Each prefix from 0 to size - 1 bytes must fail, so the reader checks every offset against the
// given length rather than the full buffer.
TEST(SchemaBlock, EveryTruncationOfASignedBlockFailsCleanly) {
    const Bytes block = BuildSchemaBlock(SampleSchema()).value();
    for (size_t length = 0; length < block.size(); ++length) {
        auto read = ReadSchemaBlock(ByteView(block.data(), length));
        EXPECT_FALSE(read.ok()) << length;
    }
}

// Each case writes one big-endian word into a copy of a good block. 0x8000 read as a signed count
// is -32768. Each case must give kSubscriptOutOfRange.
TEST(SchemaBlock, OffsetsPointingPastTheEndFail) {
    const Bytes good = BuildSchemaBlock(SampleSchema()).value();
    const struct {
        size_t offset;
        uint16_t value;
    } damage[] = {
        {layout::kNameOffset, 0xFFFF},    // schema name beyond the block
        {layout::kFieldEntries, 0x7FFF},  // first field name beyond the block
        {layout::kFieldCount, 0x0100},    // more entries than the block holds
        {layout::kFieldCount, 0x8000},    // a negative count
    };
    for (const auto& d : damage) {
        Bytes block = good;
        block[d.offset] = static_cast<uint8_t>(d.value >> 8);
        block[d.offset + 1] = static_cast<uint8_t>(d.value);
        EXPECT_EQ(ErrorNumber(ReadSchemaBlock(block)), kSubscriptOutOfRange) << d.offset;
    }
    Bytes unterminated = good;
    unterminated.back() = 'x';  // last field name runs to the end without its 0 byte
    EXPECT_EQ(ErrorNumber(ReadSchemaBlock(unterminated)), kSubscriptOutOfRange);
}

// 2000 names of 40 characters plus a 0 byte need 82,000 bytes, more than 16-bit offsets reach, so
// the build gives kOverflow.
TEST(SchemaBlock, BlocksTooLargeForSixteenBitOffsetsAreRefused) {
    SchemaBlock schema;
    schema.fields.assign(2000, SchemaField{std::string(40, 'n'), 5});
    EXPECT_EQ(ErrorNumber(BuildSchemaBlock(schema)), kOverflow);

    // Wide fields with empty names: the offsets fit, the fixed-part size does not.
    schema.fields.assign(8192, SchemaField{"", 9});
    // 8192 Currency fields at 8 bytes each sum to 65,536, one past the largest word. With 8191
    // fields the sum is 65,528, which fits and is written.
    EXPECT_EQ(ErrorNumber(BuildSchemaBlock(schema)), kOverflow) << "8 x 8192 is 65,536";
    schema.fields.pop_back();
    auto largest = BuildSchemaBlock(schema);
    ASSERT_TRUE(largest.ok());
    EXPECT_EQ(U16(largest.value(), layout::kFixedPartSize), 65528);
}

// MakeSchema reports the parse errors (kNoDataDefinition, kInvalidArgument) but accepts an unknown
// letter with type 0. The third argument becomes schemaName, and with usesKey false fieldCount
// counts only the definition's field.
TEST(SchemaBlock, MakeSchemaValidatesTheDefinition) {
    EXPECT_EQ(ErrorNumber(MakeSchema("", false, "Db", Flavour::kDesktop)), kNoDataDefinition);
    EXPECT_EQ(ErrorNumber(MakeSchema("Name", false, "Db", Flavour::kDesktop)), kInvalidArgument);
    auto unknownLetter = MakeSchema("X:Name", false, "Db", Flavour::kDesktop);
    ASSERT_TRUE(unknownLetter.ok());  // fails only when a record is converted
    EXPECT_EQ(unknownLetter.value().fields[0].type, 0);
    EXPECT_EQ(unknownLetter.value().schemaName, "Db");
    EXPECT_EQ(unknownLetter.value().fieldCount, 1);
}

TEST(TableDefinition, BuildsTheDesktopDefinitionText) {
    const struct {
        const char* definition;
        bool usesKey;
        const char* text;
        int32_t error;
    } cases[] = {
        {"*S:CustNo+C:Balance", true, "Key String,CustNo String,Balance Currency,", 0},
        {"S:Name", true, "Key String,Name String,", 0},
        {"L:Qty+D:Ratio+T:When", false, "Qty Long,Ratio Double,When Date,", 0},
        {"I:Count", false, "", kInvalidUseOfNull},
        {"X:Odd", true, "", kInvalidUseOfNull},
        {"", true, "", kNoDataDefinition},
    };
    for (const auto& c : cases) {
        auto text = DesktopTableDefinition(c.definition, c.usesKey);
        // Success has error number 0, so one comparison covers both outcomes.
        EXPECT_EQ(ErrorNumber(text), c.error) << c.definition;
        if (text.ok()) {
            EXPECT_EQ(text.value(), c.text);
        }
    }
}

// Entries split at commas, with or without a blank after them. A name may hold a blank: "Two Words
// String" comes back as "Two Words". A desktop definition text parses back to the fields it was
// built from.
TEST(TableDefinition, ParsesDefinitionTextsWithOrWithoutBlanks) {
    auto entries = ParseTableDefinition(
        "Customer_Number String, Project_Number String, Activity_Number String, Date Date, "
        "Billing_Status String, Mgmt_Approval String, Sec_Approval String, On_Hold String, "
        "Billing_Option String, Multiplier_Number String, Rate_Overridden String, Reimburse "
        "String, Hours Currency, Rate Currency, Amount Currency, Multiplier_Factor Currency, "
        "Exp_Markup_Percent Currency, Exp_Markup_Amount Currency, Description String,");
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value().size(), 19u);
    EXPECT_EQ(entries.value()[3], (SchemaField{"Date", kFieldDate}));
    EXPECT_EQ(entries.value()[12], (SchemaField{"Hours", kFieldCurrency}));
    EXPECT_EQ(entries.value()[18], (SchemaField{"Description", kFieldString}));

    auto global =
        ParseTableDefinition("Last_Company String,Entries_Exist String, Employee String,");
    ASSERT_TRUE(global.ok());
    EXPECT_EQ(global.value(), (std::vector<SchemaField>{
                                  {"Last_Company", 5}, {"Entries_Exist", 5}, {"Employee", 5}}));

    auto roundTrip =
        ParseTableDefinition(DesktopTableDefinition("L:Qty+T:When+S:Two Words", true).value());
    ASSERT_TRUE(roundTrip.ok());
    EXPECT_EQ(roundTrip.value(),
              (std::vector<SchemaField>{{"Key", 5}, {"Qty", 3}, {"When", 7}, {"Two Words", 5}}));

    // An unknown type word, an entry with no type, and an entry with an empty name each give
    // kInvalidArgument.
    for (const char* bad : {"Name Blob,", "Name,", " String,"}) {
        EXPECT_EQ(ErrorNumber(ParseTableDefinition(bad)), kInvalidArgument) << bad;
    }
}

}  // namespace
}  // namespace horavel::codec
