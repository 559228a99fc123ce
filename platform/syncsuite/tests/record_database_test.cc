#include "horavel/syncsuite/record_database.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "horavel/codec/schema.h"
#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

class RecordDatabaseTest : public testing::DeviceTest {
  protected:
    RecordDatabase Create(const std::string& name = "Customers-Hrvl") {
        auto database = CreateRecordDatabase({name, "Hrvl", "DATA", 0, 3}, open_mode::kReadWrite);
        EXPECT_TRUE(database.ok()) << (database.ok() ? "" : database.error().description);
        return std::move(database).value();
    }
    RecordDatabase Open(const std::string& name, int32_t mode = open_mode::kReadWrite) {
        auto database = OpenRecordDatabase(name, mode);
        EXPECT_TRUE(database.ok()) << (database.ok() ? "" : database.error().description);
        return std::move(database).value();
    }
    uint32_t Add(RecordDatabase& database, std::string_view data, int32_t category = 0) {
        uint32_t id = 0;
        EXPECT_TRUE(database.Write(id, category, 0, BytesOf(data)).ok());
        return id;
    }
    // The records a sequential read gives, as their bytes.
    std::vector<std::string> ReadAll(RecordDatabase& database, bool modifiedOnly) {
        std::vector<std::string> texts;
        for (;;) {
            auto next = modifiedOnly ? database.ReadNextModified() : database.ReadNext();
            EXPECT_TRUE(next.ok());
            if (!next.ok() || !next.value()) break;
            texts.emplace_back(next.value()->data.begin(), next.value()->data.end());
        }
        return texts;
    }
};

TEST_F(RecordDatabaseTest, ANewDatabaseHasTheHeaderItWasCreatedWith) {
    RecordDatabase database = Create();
    auto info = database.Info();
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.value().name, "Customers-Hrvl");
    EXPECT_EQ(info.value().creator, "Hrvl");
    EXPECT_EQ(info.value().type, "DATA");
    EXPECT_EQ(info.value().version, 3);
    EXPECT_EQ(database.RecordCount().value(), 0);
}

TEST_F(RecordDatabaseTest, NewRecordsGetFreshIdsThatAreNeverHandedOutAgain) {
    RecordDatabase database = Create();
    const uint32_t first = Add(database, "one");
    const uint32_t second = Add(database, "two");
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    ASSERT_TRUE(database.Remove(second).ok());
    const uint32_t third = Add(database, "three");
    EXPECT_GT(third, second);

    // A later adapter on the same database goes on from there.
    RecordDatabase again = Open("Customers-Hrvl");
    EXPECT_GT(Add(again, "four"), third);
}

TEST_F(RecordDatabaseTest, WritingAnExistingIdReplacesTheRecordWhereItStands) {
    RecordDatabase database = Create();
    const uint32_t first = Add(database, "one");
    Add(database, "two");
    uint32_t id = first;
    ASSERT_TRUE(database.Write(id, 5, 0x10, BytesOf("ONE")).ok());
    EXPECT_EQ(id, first);
    auto record = database.ReadByIndex(0);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record.value().uniqueId, first);
    EXPECT_EQ(record.value().category, 5);
    EXPECT_EQ(record.value().attributes, 0x10 | 0x40);
    EXPECT_EQ(record.value().data, BytesOf("ONE"));
    EXPECT_EQ(database.RecordCount().value(), 2);

    uint32_t unknown = 999;
    EXPECT_EQ(ErrorNumber(database.Write(unknown, 0, 0, BytesOf("x"))), kErrorNotFound);
    EXPECT_EQ(unknown, 999u);
    EXPECT_EQ(database.RecordCount().value(), 2);
}

TEST_F(RecordDatabaseTest, ReadsByIndexAndByUniqueIdGiveEachOther) {
    RecordDatabase database = Create();
    Add(database, "zero");
    const uint32_t id = Add(database, "one", 3);
    auto byIndex = database.ReadByIndex(1);
    auto byId = database.ReadByUniqueId(id);
    ASSERT_TRUE(byIndex.ok() && byId.ok());
    EXPECT_EQ(byIndex.value().uniqueId, id);
    EXPECT_EQ(byId.value().index, 1);
    for (const Record& record : {byIndex.value(), byId.value()}) {
        EXPECT_EQ(record.category, 3);
        EXPECT_EQ(record.attributes, 0x40);
        EXPECT_EQ(record.data, BytesOf("one"));
    }
    for (const int32_t index : {-1, 2, 65535}) {
        EXPECT_EQ(ErrorNumber(database.ReadByIndex(index)), kErrorNotFound) << index;
    }
    for (const uint32_t unknown : {0u, id + 1, 0xFFFFFFu}) {
        EXPECT_EQ(ErrorNumber(database.ReadByUniqueId(unknown)), kErrorNotFound) << unknown;
        EXPECT_EQ(ErrorNumber(database.Remove(unknown)), kErrorNotFound) << unknown;
    }
}

TEST_F(RecordDatabaseTest, ArgumentsOutsideTheirFieldsAreRefused) {
    RecordDatabase database = Create();
    struct Case {
        uint32_t id;
        int32_t category;
        int32_t attributes;
    };
    for (const Case c :
         {Case{0, 16, 0}, Case{0, -1, 0}, Case{0, 0, 256}, Case{0, 0, -1}, Case{0x1000000, 0, 0}}) {
        uint32_t id = c.id;
        EXPECT_EQ(ErrorNumber(database.Write(id, c.category, c.attributes, BytesOf("x"))),
                  kErrorInvalidArgument);
    }
    EXPECT_EQ(database.RecordCount().value(), 0);
}

TEST_F(RecordDatabaseTest, ReadNextModifiedTakesEveryRecordWithTheDirtyBit) {
    PlaceRecordDatabase("Entry", {{0x00, 1, "clean"},
                                  {0x40, 2, "dirty"},
                                  {0x41, 3, "dirty in category 1"},
                                  {0xC0, 4, "dirty and deleted"},
                                  {0x01, 5, "clean in category 1"},
                                  {0x50, 6, "dirty and secret"}});
    RecordDatabase database = Open("Entry");
    EXPECT_EQ(ReadAll(database, true),
              (std::vector<std::string>{"dirty", "dirty in category 1", "dirty and deleted",
                                        "dirty and secret"}));
    EXPECT_TRUE(database.AtEnd());

    database.ResetIterator();
    auto first = database.ReadNextModified();
    ASSERT_TRUE(first.ok() && first.value());
    EXPECT_EQ(first.value()->index, 1);
    EXPECT_EQ(first.value()->uniqueId, 2u);
    EXPECT_EQ(first.value()->category, 0);
    auto second = database.ReadNextModified();
    ASSERT_TRUE(second.ok() && second.value());
    EXPECT_EQ(second.value()->category, 1);
    EXPECT_EQ(second.value()->attributes, 0x40);
}

TEST_F(RecordDatabaseTest, WritingMarksTheRecordModified) {
    PlaceRecordDatabase("Entry", {{0x00, 1, "a"}, {0x00, 2, "b"}});
    RecordDatabase database = Open("Entry");
    EXPECT_TRUE(ReadAll(database, true).empty());
    uint32_t id = 2;
    ASSERT_TRUE(database.Write(id, 0, 0, BytesOf("B")).ok());
    database.ResetIterator();
    EXPECT_EQ(ReadAll(database, true), std::vector<std::string>{"B"});
}

TEST_F(RecordDatabaseTest, TheEndIsReachedByPassingTheLastRecord) {
    RecordDatabase empty = Create("Empty");
    EXPECT_FALSE(empty.AtEnd());
    auto none = empty.ReadNext();
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    EXPECT_TRUE(empty.AtEnd());

    RecordDatabase database = Create();
    Add(database, "a");
    Add(database, "b");
    ASSERT_TRUE(database.ReadNext().value().has_value());
    ASSERT_TRUE(database.ReadNext().value().has_value());
    EXPECT_FALSE(database.AtEnd()) << "reading the last record is not passing it";
    EXPECT_FALSE(database.ReadNext().value().has_value());
    EXPECT_TRUE(database.AtEnd());

    // The end stays until the cursor is reset, even when records are added.
    Add(database, "c");
    EXPECT_FALSE(database.ReadNext().value().has_value());
    EXPECT_TRUE(database.AtEnd());
    database.ResetIterator();
    EXPECT_FALSE(database.AtEnd());
    EXPECT_EQ(ReadAll(database, false), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RecordDatabaseTest, OtherReadsAndRemovalsKeepTheSequentialCursorOnItsRecord) {
    RecordDatabase database = Create();
    const uint32_t a = Add(database, "a");
    Add(database, "b");
    Add(database, "c");
    ASSERT_EQ(database.ReadNext().value()->data, BytesOf("a"));
    ASSERT_TRUE(database.ReadByIndex(2).ok());
    ASSERT_TRUE(database.Remove(a).ok());
    EXPECT_EQ(ReadAll(database, false), (std::vector<std::string>{"b", "c"}));
}

TEST_F(RecordDatabaseTest, AScanGoesOnThroughTheRecordsAsItsAdapterSawThem) {
    // Every record written is marked modified, so both kinds of scan read them all.
    for (const bool modifiedOnly : {false, true}) {
        SCOPED_TRACE(modifiedOnly ? "modified" : "all");
        const std::string name = modifiedOnly ? "Modified" : "All";
        RecordDatabase scanner = Create(name);
        const uint32_t a = Add(scanner, "a");
        Add(scanner, "b");
        Add(scanner, "c");
        auto first = modifiedOnly ? scanner.ReadNextModified() : scanner.ReadNext();
        ASSERT_EQ(first.value()->data, BytesOf("a"));

        // Another adapter removes the record the scan has passed and adds one.
        RecordDatabase other = Open(name);
        ASSERT_TRUE(other.Remove(a).ok());
        Add(other, "d");
        EXPECT_EQ(ReadAll(scanner, modifiedOnly), (std::vector<std::string>{"b", "c"}))
            << "nothing skipped";
        scanner.ResetIterator();
        EXPECT_EQ(ReadAll(scanner, modifiedOnly), (std::vector<std::string>{"b", "c", "d"}))
            << "a new scan sees the other adapter's changes";
    }
}

TEST_F(RecordDatabaseTest, TheSchemaBlockRoundTripsThroughTheAppInfoBlock) {
    auto schema = codec::MakeSchema("*S:CustNo+S:Name+C:Balance+T:LastSale", true, "Customers-Hrvl",
                                    codec::Flavour::kHotSync);
    ASSERT_TRUE(schema.ok());
    auto block = codec::BuildSchemaBlock(schema.value());
    ASSERT_TRUE(block.ok());
    {
        RecordDatabase database = Create();
        EXPECT_TRUE(database.ReadAppInfoBlock().value().empty());
        ASSERT_TRUE(database.WriteAppInfoBlock(block.value()).ok());
    }
    RecordDatabase reopened = Open("Customers-Hrvl", open_mode::kRead);
    auto stored = reopened.ReadAppInfoBlock();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), block.value());
    auto decoded = codec::ReadSchemaBlock(stored.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), schema.value());
}

TEST_F(RecordDatabaseTest, TheSortInfoBlockIsWrittenAndClearedWithNoBytes) {
    RecordDatabase database = Create();
    ASSERT_TRUE(database.WriteSortInfoBlock(BytesOf("sort")).ok());
    EXPECT_EQ(database.ReadSortInfoBlock().value(), BytesOf("sort"));
    ASSERT_TRUE(database.WriteSortInfoBlock({}).ok());
    EXPECT_TRUE(database.ReadSortInfoBlock().value().empty());
    const codec::Bytes file = ReadFile(FileOf("Customers-Hrvl"));
    auto parsed = pdb::ParsePdb(file);  // views into `file`
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.value().sortInfo.empty());
    EXPECT_EQ(parsed.value().header.modificationNumber, 2u) << "each write is one change";
}

TEST_F(RecordDatabaseTest, TheFileOnDiskIsAHandheldDatabaseWithEveryChange) {
    RecordDatabase database = Create();
    ASSERT_TRUE(database.WriteAppInfoBlock(BytesOf("app info")).ok());
    const uint32_t first = Add(database, "first", 2);
    const uint32_t second = Add(database, "");

    const codec::Bytes file = ReadFile(FileOf("Customers-Hrvl"));
    auto parsed = pdb::ParsePdb(file);  // views into `file`
    ASSERT_TRUE(parsed.ok()) << parsed.error().description;
    const pdb::PdbContents& contents = parsed.value();
    EXPECT_EQ(contents.header.name, "Customers-Hrvl");
    EXPECT_EQ(pdb::CodeText(contents.header.creator), "Hrvl");
    EXPECT_EQ(pdb::CodeText(contents.header.type), "DATA");
    EXPECT_FALSE(contents.header.IsResourceDatabase());
    EXPECT_EQ(contents.header.modificationNumber, 3u);
    EXPECT_EQ(codec::Bytes(contents.appInfo.begin(), contents.appInfo.end()), BytesOf("app info"));
    ASSERT_EQ(contents.EntryCount(), 2u);
    const pdb::PdbEntry firstEntry = contents.Entry(0);
    EXPECT_EQ(firstEntry.uniqueId, first);
    EXPECT_EQ(firstEntry.attributes, 0x42);
    EXPECT_EQ(codec::Bytes(firstEntry.data.begin(), firstEntry.data.end()), BytesOf("first"));
    EXPECT_EQ(contents.Entry(1).uniqueId, second);
    EXPECT_TRUE(contents.Entry(1).data.empty());
    // Nothing but the database is left in its folder.
    for (const auto& entry : std::filesystem::directory_iterator(Layout().DatabasesFolder()))
        EXPECT_EQ(entry.path(), FileOf("Customers-Hrvl"));
}

TEST_F(RecordDatabaseTest, ModesLimitWhatAnAdapterMayDo) {
    {
        RecordDatabase database = Create();
        Add(database, "kept");
    }
    const codec::Bytes before = ReadFile(FileOf("Customers-Hrvl"));
    RecordDatabase readOnly = Open("Customers-Hrvl", open_mode::kRead);
    uint32_t id = 0;
    EXPECT_EQ(ErrorNumber(readOnly.Write(id, 0, 0, BytesOf("x"))), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.Remove(1)), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.WriteAppInfoBlock(BytesOf("x"))), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.WriteSortInfoBlock({})), kErrorAccessDenied);
    EXPECT_EQ(ReadFile(FileOf("Customers-Hrvl")), before);

    RecordDatabase writeOnly = Open("Customers-Hrvl", open_mode::kWrite);
    EXPECT_EQ(ErrorNumber(writeOnly.ReadByIndex(0)), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(writeOnly.ReadNext()), kErrorAccessDenied);
    EXPECT_TRUE(writeOnly.Write(id, 0, 0, BytesOf("x")).ok());
}

TEST_F(RecordDatabaseTest, AdaptersOnOneDatabaseSeeEachOthersChanges) {
    RecordDatabase writer = Create();
    RecordDatabase reader = Open("Customers-Hrvl", open_mode::kRead);
    EXPECT_EQ(reader.RecordCount().value(), 0);
    const uint32_t id = Add(writer, "new");
    EXPECT_EQ(reader.RecordCount().value(), 1);
    EXPECT_EQ(reader.ReadByUniqueId(id).value().data, BytesOf("new"));

    // Two writers never undo each other.
    RecordDatabase otherWriter = Open("Customers-Hrvl");
    Add(otherWriter, "second");
    Add(writer, "third");
    EXPECT_EQ(reader.RecordCount().value(), 3);
}

TEST_F(RecordDatabaseTest, IdsRunOutAsAFullDatabaseAndNothingIsLost) {
    PlaceRecordDatabase("Entry", {{0x00, 0xFFFFFF, "last id"}});
    RecordDatabase database = Open("Entry");
    uint32_t id = 0;
    EXPECT_EQ(ErrorNumber(database.Write(id, 0, 0, BytesOf("x"))), kErrorDatabaseFull);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(database.RecordCount().value(), 1);

    // A seed beyond 24 bits, as other writers leave, does not count as used ids.
    PlaceRecordDatabase("Seeded", {{0x00, 7, "x"}}, 0x7FFFFFFF);
    RecordDatabase seeded = Open("Seeded");
    EXPECT_EQ(Add(seeded, "y"), 8u);
}

}  // namespace
}  // namespace horavel::syncsuite
