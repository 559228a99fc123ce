/*
 * Drives the record store through its handle calls, with the RecordStoreTest fixture supplying a
 * scratch folder and helpers such as MakeDatabase, OpenDb, Add, Walk and Text. Databases are made,
 * closed and reopened to check that records, field types, unique ids, attributes, orders and finds
 * hold. Handheld files are written directly with pdb::WritePdb to set attributes and ids the store
 * would not choose itself. Calls follow the cursor protocol: AddRecord or EditRecord opens a
 * pending record, SetField or WriteRecord fills it, UpdateRecord commits it, and LastStatus
 * reports how the latest call went.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "horavel/codec/schema.h"
#include "pdb_file.h"
#include "store_errors.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

using codec::DateTime;

// Four fields in the order Person fills them: key, number, name, rate.
constexpr const char* kPeople = "Key String, Number String, Name String, Rate Currency,";
// Eight fields, so order lists can name fields up to 7, and 8 is the first one out of range.
constexpr const char* kEight =
    "Key String, F1 String, F2 String, F3 String, F4 String, F5 String, F6 String, F7 String,";

// `rate` is in Currency ticks. The SetField test shows that "12.5" becomes 125000 ticks.
RecordStruct Person(const char* key, const char* number, const char* name, int64_t rate = 0) {
    return {std::string(key), std::string(number), std::string(name), Currency{rate}};
}

// A name with no file opens as handle 0 and leaves the folder empty, so opening never creates a
// file.
TEST_F(RecordStoreTest, MissingDatabaseOpensAsZeroAndNothingIsCreated) {
    EXPECT_EQ(OpenDb("Company-Hrvl"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(RecordStoreTest, DatabaseOpensInTheOrderItsRecordsWereAdded) {
    MakeDatabase(
        "People", kPeople,
        {Person("K3", "3", "Carter"), Person("K1", "1", "Adams"), Person("K2", "2", "Baker")});
    const Handle h = OpenDb("People");
    ASSERT_NE(h, 0);
    EXPECT_EQ(store_.RecordCount(h), 3);
    // With no order set, records walk in the order they were added, not by key.
    EXPECT_EQ(Walk(h, 0), (std::vector<std::string>{"K3", "K1", "K2"}));
    EXPECT_EQ(store_.FieldCount(h), 4);
    // Adding kTypeFormBit to a field number makes Text give the field's type name instead of its
    // value.
    EXPECT_EQ(Text(h, 3 | kTypeFormBit), "Currency");
    EXPECT_EQ(Text(h, 0 | kTypeFormBit), "String");
    store_.Close(h);
}

TEST_F(RecordStoreTest, WholeRecordsKeepEveryTypeOfField) {
    const Handle h = store_.CreateDatabase(PathOf("Entries"), PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_TRUE(store_.CreateTable(h, "Entries",
                                   "Text String, When Date, Hours Currency, N Long, X Double,"));
    // Non-ASCII text, a date with seconds, negative currency, a Long and a Double must all read
    // back equal after the database is reopened.
    const RecordStruct written{std::string("Zoë €"), DateTime::FromCivil(2024, 1, 31, 13, 5, 7),
                               Currency{-123456}, int32_t{-7}, 2.5};
    Add(h, written);
    store_.Close(h);
    const Handle again = OpenDb("Entries");
    RecordStruct read;
    ASSERT_TRUE(store_.MoveFirst(again));
    ASSERT_TRUE(store_.ReadRecord(again, read));
    EXPECT_EQ(read, written);
    store_.Close(again);
}

// The text the desktop database class reads comes straight from the stored bytes; it must be
// the text of the record structure, field by field, in every form.
TEST_F(RecordStoreTest, RecordTextIsTheTextOfTheRecordInEveryForm) {
    const Handle h = store_.CreateDatabase(PathOf("Entries"), PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_TRUE(store_.CreateTable(
        h, "Entries", "Text String, When Date, Hours Currency, N Long, X Double,"));
    Add(h, {std::string("Zo\xC3\xAB \xE2\x82\xAC"), DateTime::FromCivil(2024, 1, 31, 13, 5, 7),
            Currency{-123456}, int32_t{-7}, 2.5});
    // The second record holds the empty or zero value of every type, and midnight of 1904-01-01 as
    // its date.
    Add(h, {std::string(), DateTime::FromCivil(1904, 1, 1, 0, 0, 0), Currency{0}, int32_t{0}, 0.0});
    // A two-byte separator, so a separator longer than one byte is covered.
    const std::string separator = "\xC5\xA0";
    // Three forms: the separator alone, the separator with the Long and Double bits, and "|" with
    // the String and Date bits. What each bit changes is left to TextForm; the only requirement is
    // that both ways of building the text agree.
    const codec::TextForm forms[] = {
        {separator},
        {separator, codec::TextForm::Bit(codec::kFieldLong) |
                        codec::TextForm::Bit(codec::kFieldDouble)},
        {"|", codec::TextForm::Bit(codec::kFieldString) | codec::TextForm::Bit(codec::kFieldDate)},
    };
    int records = 0;
    for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h), ++records) {
        for (const codec::TextForm& form : forms) {
            // Both outputs start with the same text, so they must also agree on what becomes of
            // what the string held before.
            std::string fromBytes = "kept:", fromStructure = "kept:";
            ASSERT_TRUE(store_.ReadRecordText(h, form, fromBytes));
            // The qualified call runs RecordStore's own ReadRecordText, passing over any override
            // in store_'s type; the plain call above takes the override.
            ASSERT_TRUE(store_.RecordStore::ReadRecordText(h, form, fromStructure));
            EXPECT_EQ(fromBytes, fromStructure);
        }
    }
    EXPECT_EQ(records, 2);
    std::string none;
    // At the end no record is current, so the call fails and leaves the output empty.
    EXPECT_FALSE(store_.ReadRecordText(h, forms[0], none));
    EXPECT_EQ(none, "");
    store_.Close(h);
}

// A walk reads every record into one structure; whatever it held before is replaced.
TEST_F(RecordStoreTest, ReadRecordReplacesWhateverTheStructureHeld) {
    MakeDatabase("People", kPeople,
                 {Person("K1", "1", "a long name that needs its own storage", 5),
                  Person("K2", "2", "Bo", 7)});
    const Handle h = OpenDb("People");
    // Starts with values of other types and a fifth field, so ReadRecord must rebuild the
    // structure to the table's four fields and their types.
    RecordStruct record{int32_t{9}, 2.5, std::string("left over"), Currency{1}, std::string("x")};
    ASSERT_TRUE(store_.MoveFirst(h));
    ASSERT_TRUE(store_.ReadRecord(h, record));
    EXPECT_EQ(record, Person("K1", "1", "a long name that needs its own storage", 5));
    ASSERT_TRUE(store_.MoveNext(h));
    ASSERT_TRUE(store_.ReadRecord(h, record));
    EXPECT_EQ(record, Person("K2", "2", "Bo", 7));
    store_.Close(h);
}

// A handheld file with one String field "Key": records (attributes, unique id, key).
void WriteHandheldFile(const std::string& path,
                       const std::vector<std::tuple<uint8_t, uint32_t, std::string>>& records) {
    // The schema block goes where SmallFile passes app info, and the store reads the table from
    // there.
    codec::SchemaBlock table;
    table.schemaName = "Cat";
    table.fieldCount = 1;
    table.fields = {{"Key", codec::kFieldString}};
    auto schema = codec::BuildSchemaBlock(table);
    ASSERT_TRUE(schema.ok());
    std::vector<codec::Bytes> data;
    std::vector<pdb::PdbEntry> entries;
    for (const auto& [attributes, id, key] : records) {
        // Each record's data is the key's bytes followed by a terminating zero: one String field.
        data.emplace_back(key.begin(), key.end());
        data.back().push_back(0);
    }
    for (size_t i = 0; i < records.size(); ++i)
        entries.push_back({std::get<0>(records[i]), std::get<1>(records[i]), 0, 0, data[i]});
    pdb::PdbHeader header;
    header.name = "Cat";
    header.type = PackCode("DATA");
    header.creator = PackCode("Hrvl");
    auto file = pdb::WritePdb(header, schema.value(), {}, entries);
    ASSERT_TRUE(file.ok());
    // Written at the path plus ".pdb", the name OpenDb looks for.
    std::FILE* out = std::fopen((path + ".pdb").c_str(), "wb");
    std::fwrite(file.value().data(), 1, file.value().size(), out);
    std::fclose(out);
}

TEST_F(RecordStoreTest, CommittedAddAndEditSetTheChangedBitAndKeepTheCategory) {
    // 0x03 is set on the record before the store ever sees the file, so the test can tell whether
    // the store keeps those bits.
    WriteHandheldFile(PathOf("Cat"), {{0x03, 7, "A"}});
    const Handle h = OpenDb("Cat");
    ASSERT_TRUE(store_.MoveFirst(h));
    EXPECT_EQ(store_.RecordAttributes(h), 0x03);
    EXPECT_EQ(store_.RecordId(h), 7u);
    ASSERT_TRUE(store_.EditRecord(h));
    ASSERT_TRUE(store_.UpdateRecord(h));
    // A committed edit adds 0x40, so 0x03 becomes 0x43.
    EXPECT_EQ(store_.RecordAttributes(h), 0x43);
    Add(h, Strings({"B"}));
    // A newly added record carries 0x40 alone.
    EXPECT_EQ(store_.RecordAttributes(h), 0x40);
    EXPECT_EQ(store_.RecordId(h), 8u);  // ids continue after the highest one
    store_.Close(h);
}

TEST_F(RecordStoreTest, RecordsAreFoundByIdWhateverOrderTheirIdsComeIn) {
    // The ids 9, 3, 7 are out of order, so MoveToId cannot rely on ids rising through the file.
    WriteHandheldFile(PathOf("Cat"), {{0, 9, "A"}, {0, 3, "B"}, {0, 7, "C"}});
    Handle h = OpenDb("Cat");
    for (const auto& [id, key] :
         std::vector<std::pair<uint32_t, std::string>>{{3, "B"}, {7, "C"}, {9, "A"}}) {
        ASSERT_TRUE(store_.MoveToId(h, id));
        EXPECT_EQ(Text(h, 0), key);
    }
    ASSERT_TRUE(store_.MoveToId(h, 7));
    ASSERT_TRUE(store_.DeleteRecord(h, 2));
    EXPECT_FALSE(store_.MoveToId(h, 7));
    Add(h, Strings({"D"}));
    // The next id is one above the highest present, 9, even after 7 was deleted, so it is 10.
    EXPECT_EQ(store_.RecordId(h), 10u);
    store_.Close(h);
    h = OpenDb("Cat");
    EXPECT_EQ(Walk(h, 0), (std::vector<std::string>{"A", "B", "D"}));
    ASSERT_TRUE(store_.MoveToId(h, 10));
    store_.Close(h);
}

TEST_F(RecordStoreTest, UniqueIdsThatRunOutAreTakenFromTheGapsBelow) {
    // Once 0xFFFFFF is taken there is no higher id, so the lowest unused id from 1 up is given.
    // {0xFFFFFF} gives 1, {1, 0xFFFFFF} gives 2, and {0xFFFFFF, 1, 2} gives 3.
    const struct {
        std::vector<std::tuple<uint8_t, uint32_t, std::string>> records;
        uint32_t next;
    } cases[] = {
        {{{0, 0xFFFFFF, "A"}}, 1},
        {{{0, 1, "A"}, {0, 0xFFFFFF, "B"}}, 2},
        {{{0, 0xFFFFFF, "A"}, {0, 1, "B"}, {0, 2, "C"}}, 3},
    };
    for (const auto& c : cases) {
        WriteHandheldFile(PathOf("Cat"), c.records);
        const Handle h = OpenDb("Cat");
        Add(h, Strings({"new"}));
        EXPECT_EQ(store_.RecordId(h), c.next);
        // The record with the top id is still there, and the count has grown by exactly one.
        ASSERT_TRUE(store_.MoveToId(h, 0xFFFFFF));
        EXPECT_EQ(store_.RecordCount(h), static_cast<int32_t>(c.records.size()) + 1);
        store_.Close(h);
    }
}

TEST_F(RecordStoreTest, AFileWhoseRecordsShareAnIdIsDamaged) {
    // Id 4 appears twice, so opening throws kErrorDamagedDatabase with a message naming the id,
    // instead of returning a handle.
    WriteHandheldFile(PathOf("Cat"), {{0, 4, "A"}, {0, 2, "B"}, {0, 4, "C"}});
    try {
        OpenDb("Cat");
        ADD_FAILURE() << "a file with two records of id 4 opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.number(), kErrorDamagedDatabase);
        EXPECT_NE(std::string(error.what()).find("unique id 4"), std::string::npos);
    }
}

TEST_F(RecordStoreTest, TheCommittedRecordIsCurrentAtItsPlaceInTheOrder) {
    MakeDatabase(
        "People", kPeople,
        {Person("K1", "1", "Adams"), Person("K2", "2", "Carter"), Person("K3", "3", "Evans")});
    const Handle h = OpenDb("People");
    // Ordered by name, then key, then number. Baker falls between Adams and Carter, so after the
    // commit it is current at index 1.
    ASSERT_TRUE(store_.OrderBy(h, "2, 0, 1"));
    Add(h, Person("K4", "4", "Baker"));
    EXPECT_EQ(store_.RecordIndex(h), 1);
    EXPECT_EQ(Text(h, 2), "Baker");

    // An edit that changes the sort field moves the record; it stays current.
    ASSERT_TRUE(store_.EditRecord(h));
    ASSERT_TRUE(store_.SetField(h, 2, std::string("Zimmer")));
    ASSERT_TRUE(store_.UpdateRecord(h));
    // Zimmer sorts last of the four, at index 3, and is still current. Its attributes are 0x40
    // alone, as the add already set them.
    EXPECT_EQ(store_.RecordIndex(h), 3);
    EXPECT_EQ(Text(h, 0), "K4");
    EXPECT_EQ(store_.RecordAttributes(h), 0x40);

    // Deleting makes the following record current; deleting the last one reaches the end.
    ASSERT_TRUE(store_.MoveToIndex(h, 1));
    ASSERT_TRUE(store_.DeleteRecord(h, 2));
    EXPECT_EQ(Text(h, 2), "Evans");
    ASSERT_TRUE(store_.MoveToIndex(h, 2));
    ASSERT_TRUE(store_.DeleteRecord(h, 2));
    EXPECT_TRUE(store_.AtEnd(h));
    EXPECT_EQ(store_.RecordIndex(h), 2);
    EXPECT_EQ(Walk(h, 2), (std::vector<std::string>{"Adams", "Evans"}));
    store_.Close(h);
}

TEST_F(RecordStoreTest, DeletingRepeatedlyEmptiesTheRestOfTheOrder) {
    MakeDatabase("People", kPeople,
                 {Person("K1", "1", "A"), Person("K2", "2", "B"), Person("K3", "3", "C")});
    const Handle h = OpenDb("People");
    ASSERT_TRUE(store_.MoveToIndex(h, 1));
    while (!store_.AtEnd(h)) ASSERT_TRUE(store_.DeleteRecord(h, 2));
    EXPECT_EQ(Walk(h, 0), (std::vector<std::string>{"K1"}));
    // At the end nothing is current, so the delete fails with kErrorNoCurrentRecord.
    EXPECT_FALSE(store_.DeleteRecord(h, 2));
    EXPECT_EQ(store_.LastStatus(h), kErrorNoCurrentRecord);
    store_.Close(h);
}

TEST_F(RecordStoreTest, OrderListsAreTakenAsTheLookupPassesThem) {
    MakeDatabase("Acts", kEight,
                 {Strings({"K1", "a", "Mowing", "", "", "", "", "2"}),
                  Strings({"K2", "b", "Digging", "", "", "", "", "1"}),
                  Strings({"K3", "c", "Mowing", "", "", "", "", "1"}),
                  Strings({"K0", "d", "Edging", "", "", "", "", "2"})});
    const Handle h = OpenDb("Acts");
    const struct {
        const char* list;
        std::vector<std::string> keys;
    } cases[] = {
        {"2, 0, 1", {"K2", "K0", "K1", "K3"}},  {"0 ,1", {"K0", "K1", "K2", "K3"}},
        {"7, 0 , 1", {"K2", "K3", "K0", "K1"}}, {"7, 0, 1", {"K2", "K3", "K0", "K1"}},
        {"", {"K1", "K2", "K3", "K0"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store_.OrderBy(h, c.list)) << c.list;
        EXPECT_EQ(Walk(h, 0), c.keys) << c.list;
    }
    ASSERT_TRUE(store_.OrderBy(h, "2, 0, 1"));
    // Empty items, non-numbers, field 8, negative numbers and a missing comma each fail with
    // kErrorBadDefinition and leave the earlier "2, 0, 1" order in place.
    for (const char* bad : {"2,,1", "x", "8", "-1", "2, 0 1"}) {
        EXPECT_FALSE(store_.OrderBy(h, bad)) << bad;
        EXPECT_EQ(store_.LastStatus(h), kErrorBadDefinition);
    }
    EXPECT_EQ(Walk(h, 0), (std::vector<std::string>{"K2", "K0", "K1", "K3"}));
    store_.OrderByField(h, 0);
    EXPECT_EQ(Walk(h, 0), (std::vector<std::string>{"K0", "K1", "K2", "K3"}));
    // A bad field makes OrderByField throw instead of setting a status.
    EXPECT_THROW(store_.OrderByField(h, 8), StoreError);
    store_.Close(h);
}

TEST_F(RecordStoreTest, TextSortsByLettersInEitherCaseThenExactly) {
    MakeDatabase("People", kPeople,
                 {Person("1", "", "beta"), Person("2", "", "Alpha"), Person("3", "", "alpha"),
                  Person("4", "", "Beta"), Person("5", "", "Älpha"), Person("6", "", "al")});
    const Handle h = OpenDb("People");
    store_.OrderByField(h, 2);
    // Letters compare regardless of case first, so "al" comes before "Alpha". Between names equal
    // in that, upper case comes first. The name starting with a non-ASCII letter sorts after all
    // the ASCII ones here.
    EXPECT_EQ(Walk(h, 2),
              (std::vector<std::string>{"al", "Alpha", "alpha", "Beta", "beta", "Älpha"}));
    store_.Close(h);
}

TEST_F(RecordStoreTest, NumbersAndDatesSortByValue) {
    const Handle h = store_.CreateDatabase(PathOf("Sum"), PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_TRUE(store_.CreateTable(h, "Sum", "Date Date, Amount Currency,"));
    Add(h, {DateTime::FromCivil(2024, 3, 1), Currency{-5}});
    Add(h, {DateTime::FromCivil(2023, 12, 31), Currency{70000}});
    Add(h, {DateTime::FromCivil(2024, 1, 15), Currency{-90000}});
    // Dates sort by time, not by their text: 2023-12-31 comes first.
    store_.OrderByField(h, 0);
    std::vector<DateTime> dates;
    for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
        FieldValue v;
        store_.GetField(h, 0, v);
        dates.push_back(std::get<DateTime>(v));
    }
    EXPECT_EQ(dates, (std::vector<DateTime>{DateTime::FromCivil(2023, 12, 31),
                                            DateTime::FromCivil(2024, 1, 15),
                                            DateTime::FromCivil(2024, 3, 1)}));
    // Currency sorts as signed values, so -90000 comes before -5.
    store_.OrderByField(h, 1);
    std::vector<int64_t> amounts;
    for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
        FieldValue v;
        store_.GetField(h, 1, v);
        amounts.push_back(std::get<Currency>(v).ticks);
    }
    EXPECT_EQ(amounts, (std::vector<int64_t>{-90000, -5, 70000}));
    store_.Close(h);
}

TEST_F(RecordStoreTest, FindKeyOnTheKeyMatchesTheWholeFieldExactly) {
    // Trailing spaces are part of the key: "ABC" without them and a lower-case copy both miss.
    const std::string abc = "ABC            ";
    MakeDatabase("Cust", kPeople,
                 {Person("ABD            ", "", "x"), Person(abc.c_str(), "", "y")});
    const Handle h = OpenDb("Cust");
    const struct {
        std::string key;
        bool found;
    } cases[] = {
        {abc, true}, {"ABC", false}, {"abc            ", false}, {"ABD            ", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(store_.FindKey(h, 0, c.key), c.found) << c.key;
        // A hit sets kStatusFound and a miss kStatusKeyNotFound.
        EXPECT_EQ(store_.LastStatus(h), c.found ? kStatusFound : kStatusKeyNotFound) << c.key;
        if (c.found) {
            EXPECT_EQ(Text(h, 0), c.key);
        }
    }
    store_.Close(h);
}

// Finds after the first go by the key's bytes: the answers follow every commit, and among
// records sharing a key the first in the current order is found.
TEST_F(RecordStoreTest, FindKeyFollowsEditsDeletesAndSharedKeys) {
    MakeDatabase("Cust", kPeople,
                 {Person("K1", "1", "a"), Person("K2", "2", "b"), Person("K3", "3", "c")});
    const Handle h = OpenDb("Cust");
    auto find = [&](const char* key) {
        return store_.FindKey(h, 0, key) ? Text(h, 1) : std::string("missing");
    };
    EXPECT_EQ(find("K2"), "2");
    EXPECT_EQ(find("K3"), "3");
    ASSERT_TRUE(store_.FindKey(h, 0, "K2"));  // renamed K9
    ASSERT_TRUE(store_.EditRecord(h));
    ASSERT_TRUE(store_.SetField(h, 0, std::string("K9")));
    ASSERT_TRUE(store_.UpdateRecord(h));
    // The find follows the committed rename: K2 is gone and K9 finds the same record.
    EXPECT_EQ(find("K2"), "missing");
    EXPECT_EQ(find("K9"), "2");
    ASSERT_TRUE(store_.FindKey(h, 0, "K1"));
    ASSERT_TRUE(store_.DeleteRecord(h, 0));
    EXPECT_EQ(find("K1"), "missing");
    Add(h, Person("K3", "4", "a"));  // a second K3: later in the file, first by name
    // In file order the original K3, number 3, comes before the added one.
    EXPECT_EQ(find("K3"), "3");
    ASSERT_TRUE(store_.OrderBy(h, "2"));
    // Ordered by name, "a" comes before "c", so the added K3, number 4, is found first.
    EXPECT_EQ(find("K3"), "4");
    EXPECT_EQ(find("K9"), "2");
    store_.Close(h);
}

TEST_F(RecordStoreTest, FindKeyOnOtherTextFieldsMatchesTheBeginningInEitherCase) {
    MakeDatabase("Cust", kPeople,
                 {Person("K1", "", "Zed"), Person("K2", "", "Acme Ltd"), Person("K3", "", "acme")});
    const Handle h = OpenDb("Cust");
    ASSERT_TRUE(store_.OrderBy(h, "2, 0, 1"));
    // On a text field other than the key, a find matches the beginning of the field regardless of
    // case.
    EXPECT_TRUE(store_.FindKey(h, 2, "AC"));
    EXPECT_EQ(Text(h, 0), "K3");  // "acme" sorts before "Acme Ltd"
    EXPECT_EQ(store_.RecordIndex(h), 0);
    // In the file order the first match is the first added.
    ASSERT_TRUE(store_.OrderBy(h, ""));
    EXPECT_TRUE(store_.FindKey(h, 2, "ACME"));
    EXPECT_EQ(Text(h, 0), "K2");
    EXPECT_EQ(store_.RecordIndex(h), 1);
    store_.Close(h);
}

// The lookup's type-to-search: on -7 read the field and step on once when it sorts before
// the key. The cursor must then stand on the first record at or after the key.
TEST_F(RecordStoreTest, FailedFindKeyLeavesTheCursorSoTypeToSearchLandsAtOrAfterTheKey) {
    MakeDatabase("Cust", kPeople,
                 {Person("K1", "", "Carter"), Person("K2", "", "Adams"), Person("K3", "", "Baker"),
                  Person("K4", "", "Bakers")});
    const Handle h = OpenDb("Cust");
    ASSERT_TRUE(store_.OrderBy(h, "2, 0, 1"));
    // The order is Adams 0, Baker 1, Bakers 2, Carter 3. A miss leaves the cursor on the last
    // record sorting before the key, or on the first record when none does. "BAKERZ" stops on
    // Bakers and the step moves to Carter. "0" stops on Adams, which does not sort before "0", so
    // no step is taken. "ZED" stops on Carter, and the step reaches the end.
    const struct {
        const char* key;
        int32_t status;
        int32_t cursor;     // RecordIndex right after FindKey
        const char* lands;  // after the lookup's step; "" for the end
    } cases[] = {
        {"BAKER", 0, 1, "Baker"}, {"BAKERZ", -7, 2, "Carter"}, {"BB", -7, 2, "Carter"},
        {"0", -7, 0, "Adams"},    {"ZED", -7, 3, ""},          {"ADAMS", 0, 0, "Adams"},
    };
    for (const auto& c : cases) {
        store_.FindKey(h, 2, c.key);
        EXPECT_EQ(store_.LastStatus(h), c.status) << c.key;
        EXPECT_EQ(store_.RecordIndex(h), c.cursor) << c.key;
        if (store_.LastStatus(h) == kStatusKeyNotFound) {
            std::string field = Text(h, 2);
            for (char& ch : field)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // A byte comparison of the upper-cased field with the key, as the lookup makes it.
            if (field < std::string(c.key)) store_.MoveNext(h);
        }
        EXPECT_EQ(store_.AtEnd(h) ? "" : Text(h, 2), std::string(c.lands)) << c.key;
    }
    store_.Close(h);
}

TEST_F(RecordStoreTest, FindKeyOnAFieldOutsideTheOrderGivesTheFirstMatchInTheOrder) {
    // Projects: key = customer + project; field 1 the customer.
    MakeDatabase("Proj", kPeople,
                 {Person("C2P1", "C2", "x"), Person("C1P2", "C1", "y"), Person("C1P1", "C1", "z"),
                  Person("C3P1", "C3", "w")});
    const Handle h = OpenDb("Proj");
    ASSERT_TRUE(store_.OrderBy(h, "0, 1"));
    for (int round = 0; round < 3; ++round) {  // first by scanning, then through an index
        // Ordering by key puts C1P1 first, so the first C1 match is at index 0 even though C1P2
        // was added earlier.
        ASSERT_TRUE(store_.FindKey(h, 1, "C1"));
        EXPECT_EQ(store_.RecordIndex(h), 0);
        EXPECT_EQ(Text(h, 0), "C1P1");
        EXPECT_FALSE(store_.FindKey(h, 1, "C2A"));
        EXPECT_EQ(Text(h, 0), "C2P1");  // the record whose customer comes just before
    }
    store_.Close(h);
}

TEST_F(RecordStoreTest, FindKeyReadsDatesAndCurrencyInTheirTextForms) {
    const Handle h = store_.CreateDatabase(PathOf("Sum"), PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_TRUE(store_.CreateTable(h, "Sum", "Date Date, Billable Currency,"));
    Add(h, {DateTime::FromCivil(2024, 1, 31), Currency{15000}});
    Add(h, {DateTime::FromCivil(2024, 1, 2), Currency{20000}});
    // The date is matched from month/day/year text, so "1/2/2024" is the second record, at index
    // 1.
    EXPECT_TRUE(store_.FindKey(h, 0, "1/2/2024"));
    EXPECT_EQ(store_.RecordIndex(h), 1);
    EXPECT_FALSE(store_.FindKey(h, 0, "1/3/2024"));
    EXPECT_EQ(store_.LastStatus(h), kStatusKeyNotFound);
    // "1.5" matches the 15000-tick amount of the first record.
    EXPECT_TRUE(store_.FindKey(h, 1, "1.5"));
    EXPECT_EQ(store_.RecordIndex(h), 0);
    EXPECT_FALSE(store_.FindKey(h, 1, "abc"));
    // The adapter's write order: a failed find, then an add that reports success.
    EXPECT_TRUE(store_.AddRecord(h));
    // The add sets kStatusFound even though the find before it failed.
    EXPECT_EQ(store_.LastStatus(h), kStatusFound);
    store_.Close(h);
}

TEST_F(RecordStoreTest, SetFieldTakesValuesOrTheirTextAndRefusesOthers) {
    MakeDatabase("People", kPeople, {});
    const Handle h = OpenDb("People");
    // With no pending record, SetField fails with kErrorNothingPending.
    EXPECT_FALSE(store_.SetField(h, 0, std::string("x")));
    EXPECT_EQ(store_.LastStatus(h), kErrorNothingPending);
    ASSERT_TRUE(store_.AddRecord(h));
    // A Currency field takes text it can parse: "12.5" is stored as 125000 ticks. Unparsable text
    // and an int32_t both fail with status 13.
    EXPECT_TRUE(store_.SetField(h, 3, std::string("12.5")));
    EXPECT_FALSE(store_.SetField(h, 3, std::string("twelve")));
    EXPECT_EQ(store_.LastStatus(h), 13);
    EXPECT_FALSE(store_.SetField(h, 3, int32_t{4}));
    EXPECT_EQ(store_.LastStatus(h), 13);
    // Field 4 lies past the table's fields 0 to 3.
    EXPECT_FALSE(store_.SetField(h, 4, std::string("x")));
    EXPECT_EQ(store_.LastStatus(h), kErrorFieldOutOfRange);
    EXPECT_TRUE(store_.SetField(h, 0, std::string("K9")));
    ASSERT_TRUE(store_.UpdateRecord(h));
    FieldValue rate;
    ASSERT_TRUE(store_.GetField(h, 3, rate));
    EXPECT_EQ(std::get<Currency>(rate).ticks, 125000);
    EXPECT_EQ(Text(h, 2), "");  // never written: empty
    // After the commit nothing is pending, so a second UpdateRecord fails.
    EXPECT_FALSE(store_.UpdateRecord(h));
    EXPECT_EQ(store_.LastStatus(h), kErrorNothingPending);
    store_.Close(h);
}

TEST_F(RecordStoreTest, RecordStructuresThatDoNotFitTheTableThrow) {
    MakeDatabase("People", kPeople, {});
    const Handle h = OpenDb("People");
    ASSERT_TRUE(store_.AddRecord(h));
    // Three values are too few, and four Strings do not match the Currency fourth field; both make
    // WriteRecord throw, and no record is added.
    EXPECT_THROW(store_.WriteRecord(h, Strings({"a", "b", "c"})), StoreError);
    EXPECT_THROW(store_.WriteRecord(h, Strings({"a", "b", "c", "d"})), StoreError);
    EXPECT_EQ(store_.LastStatus(h), kErrorStructureMismatch);
    EXPECT_EQ(store_.RecordCount(h), 0);
    // An unknown handle throws, and so does closing a handle a second time.
    EXPECT_THROW(store_.RecordCount(h + 100), StoreError);
    store_.Close(h);
    EXPECT_THROW(store_.Close(h), StoreError);
}

TEST_F(RecordStoreTest, MovesByIndexAndById) {
    MakeDatabase("People", kPeople, {Person("K1", "", "B"), Person("K2", "", "A")});
    const Handle h = OpenDb("People");
    store_.OrderByField(h, 2);
    // Ordered by name, K2 ("A") is at index 0 and K1 ("B") at index 1.
    ASSERT_TRUE(store_.MoveToIndex(h, 1));
    EXPECT_EQ(Text(h, 0), "K1");
    const uint32_t id = store_.RecordId(h);
    EXPECT_FALSE(store_.MoveToIndex(h, 2));
    EXPECT_FALSE(store_.MoveToIndex(h, -1));
    EXPECT_EQ(store_.RecordIndex(h), 1);  // a failed move stays
    ASSERT_TRUE(store_.MoveFirst(h));
    ASSERT_TRUE(store_.MoveToId(h, id));
    EXPECT_EQ(store_.RecordIndex(h), 1);
    // The failed MoveToId leaves the cursor on the last record. MoveNext then reaches the end and
    // fails, nothing can be read there, and RecordId gives 0.
    EXPECT_FALSE(store_.MoveToId(h, 999));
    EXPECT_FALSE(store_.MoveNext(h));
    EXPECT_FALSE(store_.MoveNext(h));
    EXPECT_TRUE(store_.AtEnd(h));
    RecordStruct r;
    EXPECT_FALSE(store_.ReadRecord(h, r));
    EXPECT_EQ(store_.RecordId(h), 0u);
    store_.Close(h);
}

TEST_F(RecordStoreTest, PathsThatCouldLeaveTheFolderNameNoDatabase) {
    std::filesystem::create_directory(PathOf("inner"));
    const std::string inner = PathOf("inner") + "/";
    // Paths that climb out with "..", end at a folder, go through a "..", hold an embedded NUL (a
    // three-byte string) or start above the folder. Create, open and delete must all refuse each
    // one.
    for (const std::string& path :
         {inner + "../Escaped", inner + "..", inner + ".", inner, inner + "a/../b",
          inner + std::string("x\0y", 3), std::string("../Up")}) {
        EXPECT_EQ(store_.CreateDatabase(path, PackCode("DATA"), PackCode("Hrvl")), 0) << path;
        EXPECT_EQ(store_.Open(1, path, 0, 0, 0, 0, 3), 0) << path;
        EXPECT_FALSE(store_.DeleteDatabase(path, 0, 0)) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("Escaped.pdb")));
    // Odd characters inside the folder are fine.
    const std::string odd = inner + "A B#%$ü\\Customers-Hrvl";
    const Handle h = store_.CreateDatabase(odd, PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_NE(h, 0);
    store_.Close(h);
    // The name is used as given, with ".pdb" appended.
    EXPECT_TRUE(std::filesystem::exists(odd + ".pdb"));
    EXPECT_TRUE(store_.DeleteDatabase(odd, 0, 0));
}

TEST_F(RecordStoreTest, ADatabaseOpenElsewhereDoesNotOpen) {
    MakeDatabase("People", kPeople, {Person("K1", "", "A")});
    const Handle h = OpenDb("People");
    ASSERT_NE(h, 0);
    // While the first handle is open, a second open in the same process gives 0, and delete and
    // create refuse too.
    EXPECT_EQ(OpenDb("People"), 0);
    EXPECT_FALSE(store_.DeleteDatabase(PathOf("People"), 0, 0));
    EXPECT_EQ(store_.CreateDatabase(PathOf("People"), 1, 1), 0);

    // Another process sees it locked while this one holds it, and free afterwards.
    auto openInChild = [&] {
        const pid_t child = ::fork();
        // The child exits with 1 only when its open succeeds. _exit ends it without running
        // anything more of the test in that process.
        if (child == 0) ::_exit(OpenDb("People") == 0 ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    // While h is held, the child's open fails.
    EXPECT_FALSE(openInChild());
    store_.Close(h);
    EXPECT_TRUE(openInChild());
}

TEST_F(RecordStoreTest, CreateNeverOverwritesAndDeleteRemovesEveryFile) {
    MakeDatabase("People", kPeople, {Person("K1", "", "A")});
    // Creating over an existing name gives 0 and leaves its one record in place.
    EXPECT_EQ(store_.CreateDatabase(PathOf("People"), PackCode("DATA"), PackCode("Hrvl")), 0);
    const Handle h = OpenDb("People");
    EXPECT_EQ(store_.RecordCount(h), 1);
    store_.Close(h);
    EXPECT_TRUE(store_.DeleteDatabase(PathOf("People"), 0, 0));
    // Delete leaves no file of the database behind in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    EXPECT_FALSE(store_.DeleteDatabase(PathOf("People"), 0, 0));
}

TEST_F(RecordStoreTest, CommitsOfBothStrengthsSurviveClosing) {
    // With each durability, after 50 adds and the delete of K10 at index 10, a reopen finds 49
    // records with K11 at index 10.
    for (const Durability durability : {Durability::kSynced, Durability::kBatched}) {
        const std::string name = durability == Durability::kSynced ? "Synced" : "Batched";
        MakeDatabase(name, kPeople, {});
        Handle h = OpenDb(name);
        store_.SetDurability(h, durability);
        for (int i = 0; i < 50; ++i) Add(h, Person(("K" + std::to_string(i)).c_str(), "", "n"));
        ASSERT_TRUE(store_.MoveToIndex(h, 10));
        ASSERT_TRUE(store_.DeleteRecord(h, 2));
        store_.Close(h);
        h = OpenDb(name);
        EXPECT_EQ(store_.RecordCount(h), 49) << name;
        ASSERT_TRUE(store_.MoveToIndex(h, 10));
        EXPECT_EQ(Text(h, 0), "K11") << name;
        store_.Close(h);
    }
}

TEST_F(RecordStoreTest, AnAddBeyondTheFormatsLimitFailsAndTouchesNothing) {
    MakeDatabase("Full", "Key String,", {});
    Handle h = OpenDb("Full");
    store_.SetDurability(h, Durability::kBatched);
    const RecordStruct empty = Strings({""});
    // Fills the table to 65535 records with plain add, write and update calls under batched
    // durability. The error message checked below names 65,535 as the limit.
    for (int i = 0; i < 65535; ++i) {
        store_.AddRecord(h);
        store_.WriteRecord(h, empty);
        ASSERT_TRUE(store_.UpdateRecord(h));
    }
    ASSERT_TRUE(store_.AddRecord(h));
    ASSERT_TRUE(store_.WriteRecord(h, empty));
    try {
        // The commit of record 65536 must throw kErrorDatabaseFull, and the file still holds 65535
        // records after reopening.
        store_.UpdateRecord(h);
        ADD_FAILURE() << "an add past 65,535 records was accepted";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.number(), kErrorDatabaseFull);
        EXPECT_NE(std::string(error.what()).find("65,535"), std::string::npos);
    }
    EXPECT_EQ(store_.RecordCount(h), 65535);
    store_.Close(h);
    h = OpenDb("Full");
    EXPECT_EQ(store_.RecordCount(h), 65535);
    store_.Close(h);
}

TEST(PackCode, PacksFourCharactersFirstMostSignificant) {
    EXPECT_EQ(PackCode("DATA"), 0x44415441u);
    EXPECT_EQ(PackCode("Hrvl"), 0x4872766Cu);
    // Anything other than exactly four characters packs to 0.
    EXPECT_EQ(PackCode("abc"), 0u);
    EXPECT_EQ(PackCode("abcde"), 0u);
    EXPECT_EQ(PackCode(""), 0u);
}

}  // namespace
}  // namespace horavel::store::testing
