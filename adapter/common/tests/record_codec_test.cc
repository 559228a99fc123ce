/*
 * Tests conversion between a record's delimited text and its packed bytes under a schema of field
 * type codes, in the Desktop and HotSync flavours. Text pieces are UTF-8 joined by the character
 * of a given code-page code (138 here), and each piece is encoded by its field's type, back to
 * back. The cases cover round trips, partial text through TextForm, surplus and missing pieces,
 * unsupported and unknown type codes, boolean and empty-text rules, overflow, NUL refusal,
 * truncated records, and EncodeRecord and DecodeRecord on typed values.
 */
#include "horavel/codec/record_codec.h"

#include <gtest/gtest.h>

#include "horavel/codec/errors.h"
#include "test_support.h"

namespace horavel::codec {
namespace {

using testing::ErrorNumber;
using testing::Hex;

const std::string kSep = "\xC5\xA0";  // the character of code 138

// fieldCount is set from the vector so the two never disagree.
SchemaBlock Schema(std::vector<SchemaField> fields) {
    SchemaBlock schema;
    schema.schemaName = "Test";
    schema.fieldCount = static_cast<int16_t>(fields.size());
    schema.fields = std::move(fields);
    return schema;
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += kSep;
        out += pieces[i];
    }
    return out;
}

TEST(RecordCodec, GetFieldTypeNeedsADatabaseAndAValidIndex) {
    const SchemaBlock schema = Schema({{"A", 5}, {"B", 3}});
    // Both a null schema and an index outside 0..fieldCount-1 give error 1501, told apart only by
    // their description.
    EXPECT_EQ(GetFieldType(&schema, 1).value(), 3);
    auto none = GetFieldType(nullptr, 0);
    EXPECT_EQ(none.error(), (Error{1501, "PalmRecordAdapter", "A database has not been assigned"}));
    for (int32_t n : {-1, 2, 1000}) {
        auto out = GetFieldType(&schema, n);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error(), (Error{1501, "PalmRecordAdapter", "Field number out of range."}));
    }
}

TEST(RecordCodec, StringAndLongPackBackToBack) {
    const SchemaBlock schema = Schema({{"Name", 5}, {"Qty", 3}});
    const std::string text = "AB" + kSep + "7";
    auto bytes = PvxToRecordBytes(text, schema, Flavour::kDesktop, 138);
    ASSERT_TRUE(bytes.ok());
    // "AB" takes 41 42 00, then the long 7 takes four big-endian bytes, seven in all.
    EXPECT_EQ(bytes.value(), Hex({0x41, 0x42, 0x00, 0x00, 0x00, 0x00, 0x07}));
    auto back = RecordBytesToPvx(bytes.value(), schema, Flavour::kDesktop, 138);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), text);
}

TEST(RecordCodec, EveryTypeRoundTripsThroughTheText) {
    const SchemaBlock schema = Schema({{"I", 2}, {"L", 3}, {"S", 5}, {"T", 7}, {"D", 8}, {"C", 9}});
    const std::string text =
        Join({"-2", "123456", "Caf\xC3\xA9 \xE2\x82\xAC", "6/15/2009 5:30:45 PM", "0.1", "-1.5"});
    for (Flavour flavour : {Flavour::kDesktop, Flavour::kHotSync}) {
        auto bytes = PvxToRecordBytes(text, schema, flavour, 138);
        ASSERT_TRUE(bytes.ok());
        // Integer 2, long 4, string 7 ("Café €" is six code-page bytes plus the terminator), date
        // 4, double 8, currency 8. The double "0.1" comes back as written because formatting uses
        // 15 significant digits.
        EXPECT_EQ(bytes.value().size(), 2u + 4 + 7 + 4 + 8 + 8);
        auto back = RecordBytesToPvx(bytes.value(), schema, flavour, 138);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), text);
    }
    const SchemaBlock withBoolean = Schema({{"B", 6}, {"S", 5}});
    // The boolean code appears only here and only in HotSync, since Desktop refuses it.
    auto bytes = PvxToRecordBytes(Join({"Y", "x"}), withBoolean, Flavour::kHotSync, 138);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(RecordBytesToPvx(bytes.value(), withBoolean, Flavour::kHotSync, 138).value(),
              Join({"Y", "x"}));
}

TEST(RecordCodec, RecordTextIsAppendedInTheFormAsked) {
    const SchemaBlock schema = Schema({{"S", 5}, {"C", 9}, {"T", 7}, {"S2", 5}});
    const TextForm all{kSep};
    const TextForm noNumbers{kSep, TextForm::Bit(kFieldCurrency) | TextForm::Bit(kFieldDate)};
    const TextForm noStrings{kSep, TextForm::Bit(kFieldString)};
    struct Case {
        std::vector<std::string> fields;
        const TextForm& form;
        std::vector<std::string> shown;
    } cases[] = {
        {{"a text longer than any short string buffer", "12.25", "6/15/2009", "x"}, all, {}},
        {{"b", "0", "1/2/2003 4:05:06 AM", ""}, all, {}},
        {{"", "-0.0001", "12/31/2039", "Caf\xC3\xA9"}, all, {}},
        {{"b", "12.25", "6/15/2009", "Caf\xC3\xA9"}, noNumbers, {"b", "", "", "Caf\xC3\xA9"}},
        {{"b", "12.25", "6/15/2009", "Caf\xC3\xA9"}, noStrings, {"", "12.25", "6/15/2009", ""}},
    };
    for (const Case& c : cases) {
        auto bytes = PvxToRecordBytes(Join(c.fields), schema, Flavour::kDesktop, 138);
        ASSERT_TRUE(bytes.ok()) << Join(c.fields);
        // The prefix must survive, showing that the text is appended to out rather than written
        // over it.
        std::string out = "kept:";
        ASSERT_TRUE(AppendRecordText(bytes.value(), schema, Flavour::kDesktop, c.form, out).ok());
        // Hidden fields still produce empty pieces between separators, so the field positions stay
        // the same.
        EXPECT_EQ(out, "kept:" + Join(c.shown.empty() ? c.fields : c.shown));
    }
    // A field left empty is still read: a record cut short fails whatever the form shows.
    auto bytes = PvxToRecordBytes(Join(cases[0].fields), schema, Flavour::kDesktop, 138);
    // Dropping three bytes removes the last string's two bytes and one byte of the date.
    const Bytes cut(bytes.value().begin(), bytes.value().end() - 3);
    for (const TextForm* form : {&all, &noNumbers, &noStrings}) {
        std::string out;
        EXPECT_EQ(AppendRecordText(cut, schema, Flavour::kDesktop, *form, out).error().number,
                  ErrorNumber(RecordBytesToPvx(cut, schema, Flavour::kDesktop, 138)));
    }
}

TEST(RecordCodec, FewerPiecesThanFieldsFailAndSurplusPiecesAreIgnored) {
    const SchemaBlock schema = Schema({{"A", 5}, {"B", 5}, {"C", 3}});
    // Two pieces for three fields fail with SubscriptOutOfRange, while pieces beyond the field
    // count are dropped and do not come back in the text.
    EXPECT_EQ(ErrorNumber(PvxToRecordBytes(Join({"a", "b"}), schema, Flavour::kDesktop, 138)),
              kSubscriptOutOfRange);
    auto surplus =
        PvxToRecordBytes(Join({"a", "b", "3", "extra", "more"}), schema, Flavour::kDesktop, 138);
    ASSERT_TRUE(surplus.ok());
    EXPECT_EQ(RecordBytesToPvx(surplus.value(), schema, Flavour::kDesktop, 138).value(),
              Join({"a", "b", "3"}));
}

TEST(RecordCodec, TheDelimiterIsTheCharacterOfItsCode) {
    const SchemaBlock schema = Schema({{"A", 5}, {"B", 5}});
    // With code '|' the separator is the plain ASCII byte.
    auto piped = PvxToRecordBytes("x|y", schema, Flavour::kDesktop, '|');
    ASSERT_TRUE(piped.ok());
    EXPECT_EQ(piped.value(), Hex({'x', 0, 'y', 0}));
    // A text that holds the separator shifts the later fields: there is no quoting.
    auto shifted = PvxToRecordBytes("a" + kSep + "b" + kSep + "c", schema, Flavour::kDesktop, 138);
    EXPECT_EQ(shifted.value(), Hex({'a', 0, 'b', 0}));
    // The raw byte 0x8A is not the separator in UTF-8 text: only U+0160 is.
    EXPECT_EQ(ErrorNumber(PvxToRecordBytes("a|b", schema, Flavour::kDesktop, 138)),
              kSubscriptOutOfRange);
}

TEST(RecordCodec, FlavoursDecideWhichCodesConvert) {
    const struct {
        int32_t code;
        int32_t desktop;
        int32_t hotSync;
    } cases[] = {
        {1, kUnsupportedFieldType, kUnsupportedFieldType},
        {4, kUnsupportedFieldType, kUnsupportedFieldType},
        {6, kUnsupportedFieldType, 0},
        {0, kUnknownFieldType, kUnknownFieldType},
        {10, kUnknownFieldType, kUnknownFieldType},
        {-3, kUnknownFieldType, kUnknownFieldType},
    };
    // Codes 1 and 4 are unsupported in both flavours and 6 only on Desktop; 0, 10 and negative
    // codes are unknown. Reading uses the Desktop result.
    for (const auto& c : cases) {
        const SchemaBlock schema = Schema({{"F", c.code}});
        EXPECT_EQ(ErrorNumber(PvxToRecordBytes("1", schema, Flavour::kDesktop, 138)), c.desktop)
            << c.code;
        EXPECT_EQ(ErrorNumber(PvxToRecordBytes("1", schema, Flavour::kHotSync, 138)), c.hotSync)
            << c.code;
        EXPECT_EQ(ErrorNumber(RecordBytesToPvx(Hex({0xFF}), schema, Flavour::kDesktop, 138)),
                  c.desktop)
            << c.code;
    }
    auto unsupported = PvxToRecordBytes("1", Schema({{"F", 4}}), Flavour::kDesktop, 138);
    EXPECT_EQ(unsupported.error(), (Error{1506, "PalmRecordAdapter", "Unsupported Field Type"}));
}

TEST(RecordCodec, AnUnknownLetterFailsWhenARecordIsWritten) {
    // MakeSchema accepts the letter X; the failure comes only when a record is written, as error
    // 1507.
    const SchemaBlock schema = MakeSchema("X:Name", false, "Db", Flavour::kDesktop).value();
    auto written = PvxToRecordBytes("Bob", schema, Flavour::kDesktop, 138);
    EXPECT_EQ(written.error(), (Error{1507, "PalmRecordAdapter", "Unknown Field Type"}));
}

TEST(RecordCodec, HotSyncBooleansFollowTheirTextRules) {
    const SchemaBlock schema = Schema({{"B", 6}});
    const struct {
        const char* text;
        uint8_t stored;
    } writes[] = {{"Y", 0xFF}, {"1", 0xFF},   {"-5", 0xFF}, {"2.5", 0xFF}, {"N", 0x00},
                  {"0", 0x00}, {"yes", 0x00}, {"", 0x00},   {"y", 0x00}};
    for (const auto& w : writes) {
        auto bytes = PvxToRecordBytes(w.text, schema, Flavour::kHotSync, 138);
        ASSERT_TRUE(bytes.ok()) << w.text;
        EXPECT_EQ(bytes.value(), Hex({w.stored})) << w.text;
    }
    // Reading, any nonzero byte gives "Y" and zero gives "N".
    for (auto [stored, text] : {std::pair{0x01, "Y"}, {0xFF, "Y"}, {0x00, "N"}}) {
        EXPECT_EQ(RecordBytesToPvx(Hex({stored}), schema, Flavour::kHotSync, 138).value(), text);
    }
}

TEST(RecordCodec, EmptyNumericTextsFailExceptHotSyncCurrencyAndDate) {
    const struct {
        int32_t code;
        int32_t desktop;
        int32_t hotSync;
        Bytes hotSyncBytes;
    } cases[] = {
        {kFieldCurrency, kTypeMismatch, 0, Hex({0, 0, 0, 0, 0, 0, 0, 0})},
        // Serial 0 is 1462 days before 1904, kept as the 32-bit two's complement.
        {kFieldDate, kTypeMismatch, 0, Hex({0xF8, 0x78, 0x8F, 0x00})},
        {kFieldLong, kTypeMismatch, kTypeMismatch, {}},
        {kFieldInteger, kTypeMismatch, kTypeMismatch, {}},
        {kFieldDouble, kTypeMismatch, kTypeMismatch, {}},
    };
    for (const auto& c : cases) {
        const SchemaBlock schema = Schema({{"F", c.code}});
        // Empty text is TypeMismatch on Desktop for every numeric type. HotSync instead stores
        // zero currency and the serial-zero date for it.
        EXPECT_EQ(ErrorNumber(PvxToRecordBytes("", schema, Flavour::kDesktop, 138)), c.desktop);
        auto hotSync = PvxToRecordBytes("", schema, Flavour::kHotSync, 138);
        EXPECT_EQ(ErrorNumber(hotSync), c.hotSync) << c.code;
        if (hotSync.ok()) {
            EXPECT_EQ(hotSync.value(), c.hotSyncBytes) << c.code;
        }
    }
}

TEST(RecordCodec, ValuesTheirTypeCannotHoldOverflow) {
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {{kFieldInteger, "40000"},
                 {kFieldLong, "99999999999"},
                 {kFieldCurrency, "1e20"},
                 {kFieldDate, "1/1/2100"},
                 // Dates before 1904 would read back in 2036.
                 {kFieldDate, "1/1/1900"},
                 {kFieldDate, "12/31/1903 11:59:59 PM"}};
    for (const auto& c : cases) {
        for (Flavour flavour : {Flavour::kDesktop, Flavour::kHotSync}) {
            EXPECT_EQ(ErrorNumber(PvxToRecordBytes(c.text, Schema({{"F", c.code}}), flavour, 138)),
                      kOverflow)
                << c.text;
        }
    }
}

TEST(AdapterErrors, TheAdaptersOwnErrorsNameTheAdapterAsTheirSource) {
    // Each of these errors names the adapter as its source; RecordNotDeleted puts the key into its
    // text under number 1000.
    for (const Error& e : {errors::DatabaseNotAssigned(), errors::InvalidField(),
                           errors::NoCreatorCode(), errors::InvalidRecordIndex(),
                           errors::NoDataDefinition(), errors::RecordNotDeleted("K2")}) {
        EXPECT_EQ(e.source, "PalmRecordAdapter") << e.number;
    }
    EXPECT_EQ(errors::RecordNotDeleted("K2"),
              (Error{1000, "PalmRecordAdapter", "Unable to delete record 'K2' !"}));
}

TEST(RecordCodec, ATextHoldingANulIsRefusedRatherThanCut) {
    // Cut at the NUL, the text would lose its end without a word, and without a check every
    // later field would be read from the wrong bytes.
    const SchemaBlock schema = Schema({{"Name", kFieldString}, {"Qty", kFieldLong}});
    for (Flavour flavour : {Flavour::kDesktop, Flavour::kHotSync}) {
        // The NUL is refused with kInvalidArgument through both the text path and EncodeRecord, in
        // both flavours.
        auto packed = PvxToRecordBytes(std::string("x\0y", 3) + kSep + "7", schema, flavour, 138);
        ASSERT_FALSE(packed.ok());
        EXPECT_EQ(packed.error().number, kInvalidArgument);
        EXPECT_EQ(packed.error().description,
                  "Invalid procedure call or argument: a String field cannot hold a NUL "
                  "character");
        const std::vector<FieldValue> values = {std::string("\0", 1), int32_t{7}};
        EXPECT_EQ(ErrorNumber(EncodeRecord(values, schema, flavour)), kInvalidArgument);
    }
    // Without a NUL the same fields round-trip unchanged.
    EXPECT_EQ(RecordBytesToPvx(
                  PvxToRecordBytes("xy" + kSep + "7", schema, Flavour::kDesktop, 138).value(),
                  schema, Flavour::kDesktop, 138)
                  .value(),
              "xy" + kSep + "7");
}

TEST(RecordCodec, AFieldlessSchemaConvertsToEmptyRecordsAndTexts) {
    // A default schema has no fields: any text packs to no bytes and any bytes read back as empty
    // text.
    const SchemaBlock none;
    EXPECT_TRUE(PvxToRecordBytes("anything" + kSep + "at all", none, Flavour::kDesktop, 138)
                    .value()
                    .empty());
    EXPECT_EQ(RecordBytesToPvx(Hex({1, 2, 3}), none, Flavour::kDesktop, 138).value(), "");
}

TEST(RecordCodec, EveryTruncationOfARecordFailsCleanly) {
    const SchemaBlock schema = Schema({{"I", 2}, {"S", 5}, {"T", 7}, {"C", 9}, {"S2", 5}});
    const Bytes full = PvxToRecordBytes(Join({"1", "name", "1/1/2000", "2.5", "z"}), schema,
                                        Flavour::kDesktop, 138)
                           .value();
    // Every prefix shorter than the full record, from 0 bytes up, must fail with
    // SubscriptOutOfRange rather than read beyond it.
    for (size_t length = 0; length < full.size(); ++length) {
        EXPECT_EQ(ErrorNumber(RecordBytesToPvx(ByteView(full.data(), length), schema,
                                               Flavour::kDesktop, 138)),
                  kSubscriptOutOfRange)
            << length;
    }
}

TEST(RecordCodec, RecordValuesEncodeByFieldPosition) {
    const SchemaBlock schema = Schema({{"Name", 5}, {"When", 7}, {"Rate", 9}});
    const std::vector<FieldValue> values = {std::string("Ann"), DateTime::FromCivil(1904, 1, 1),
                                            Currency{15000}};
    auto bytes = EncodeRecord(values, schema, Flavour::kDesktop);
    ASSERT_TRUE(bytes.ok());
    // "Ann" plus terminator is 4 bytes, 1904-01-01 is stored as 0 in 4 bytes, and currency 15000
    // takes 8, 16 in all.
    EXPECT_EQ(bytes.value(), Hex({'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3A, 0x98}));
    EXPECT_EQ(DecodeRecord(bytes.value(), schema, Flavour::kDesktop).value(), values);

    // A Currency in the date slot is TypeMismatch; two values for three fields are
    // SubscriptOutOfRange.
    const std::vector<FieldValue> wrongType = {std::string("Ann"), Currency{1}, Currency{1}};
    EXPECT_EQ(ErrorNumber(EncodeRecord(wrongType, schema, Flavour::kDesktop)), kTypeMismatch);
    EXPECT_EQ(ErrorNumber(EncodeRecord(std::vector<FieldValue>(2), schema, Flavour::kDesktop)),
              kSubscriptOutOfRange);
}

}  // namespace
}  // namespace horavel::codec
