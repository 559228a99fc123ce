/*
 * Tests RecordDatabase, the adapter over one record database file, created and opened through the
 * database manager. The tests cover writing and replacing records by unique id; reading by index,
 * by id and in sequence; removal; the app info and sort info blocks; access modes; and the file's
 * handheld layout on disk. Several adapters may be open on one database at once. One adapter's
 * sequential cursor must keep its place while another changes the file. Write sets the modified
 * bit 0x40 on the record it stores, which many expectations below count on.
 */
#include "horavel/syncsuite/record_database.h"

#include <gtest/gtest.h>

#include <functional>

#include "device_fixture.h"
#include "horavel/codec/schema.h"
#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

class RecordDatabaseTest : public testing::DeviceTest {
  protected:
    // Creates with creator Hrvl, type DATA and version 3, the version the first test reads back; a
    // failure is reported through EXPECT before value() is taken.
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
    // Id 0 makes Write assign a new unique id and store it in id, which Add returns. Attributes
    // are passed as 0 and Write adds the modified bit itself.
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
            // Stops at nullopt, which marks the end, and also at a failed read, so a failing
            // adapter cannot loop forever.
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

// Ids only grow: removing the highest one does not let it be handed out again, and an adapter
// opened later continues past it too.
TEST_F(RecordDatabaseTest, NewRecordsGetFreshIdsThatAreNeverHandedOutAgain) {
    RecordDatabase database = Create();
    const uint32_t first = Add(database, "one");
    const uint32_t second = Add(database, "two");
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    // The removed id is the highest so far, so reusing it would show as third not exceeding
    // second.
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
    // A nonzero id names an existing record. That record is replaced at its index with the new
    // category and attributes, and id is left as it was.
    uint32_t id = first;
    ASSERT_TRUE(database.Write(id, 5, 0x10, BytesOf("ONE")).ok());
    EXPECT_EQ(id, first);
    auto record = database.ReadByIndex(0);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record.value().uniqueId, first);
    EXPECT_EQ(record.value().category, 5);
    // Write adds the modified bit to the attributes it is given, so 0x10 comes back as 0x50.
    EXPECT_EQ(record.value().attributes, 0x10 | 0x40);
    EXPECT_EQ(record.value().data, BytesOf("ONE"));
    EXPECT_EQ(database.RecordCount().value(), 2);

    // An id that names no record is not taken as a request for a new one. The write fails, id
    // keeps 999 and nothing is added.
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
    // -1 is below the range, 2 equals the count of two records, and 65535 is far past it; each
    // gives not found rather than invalid argument.
    for (const int32_t index : {-1, 2, 65535}) {
        EXPECT_EQ(ErrorNumber(database.ReadByIndex(index)), kErrorNotFound) << index;
    }
    // These are 0, the id that makes Write assign a new one; id + 1, never issued; and 0xFFFFFF,
    // the largest 24-bit id. All fail for both reading and removing.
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
    // Categories must be 0 to 15, attributes 0 to 255, and an id must fit 24 bits, 0x1000000 being
    // one past. Each refused write adds no record.
    for (const Case c :
         {Case{0, 16, 0}, Case{0, -1, 0}, Case{0, 0, 256}, Case{0, 0, -1}, Case{0x1000000, 0, 0}}) {
        uint32_t id = c.id;
        EXPECT_EQ(ErrorNumber(database.Write(id, c.category, c.attributes, BytesOf("x"))),
                  kErrorInvalidArgument);
    }
    EXPECT_EQ(database.RecordCount().value(), 0);
}

TEST_F(RecordDatabaseTest, ReadNextModifiedTakesEveryRecordWithTheDirtyBit) {
    // Each placed record is attributes, unique id and data, and the low four bits of the
    // attributes are the category. The scan must give exactly the records with 0x40 set, including
    // one also deleted (0x80) and one also secret (0x10).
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
    // Category bits are split off: the next record, placed as 0x41, comes back with category 1 and
    // attributes 0x40.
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
    // The first ReadAll left the cursor at its end, which stays until a reset, so without this the
    // second scan would give nothing.
    database.ResetIterator();
    EXPECT_EQ(ReadAll(database, true), std::vector<std::string>{"B"});
}

// An empty database is not at its end until a read has found nothing.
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

// Neither a read by index nor removing the record the cursor last gave moves the cursor, so the
// scan goes on with b.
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
        // The second adapter removes a, which the scan already gave, and adds d at the end; the
        // scanner must neither skip b nor repeat anything.
        ASSERT_TRUE(other.Remove(a).ok());
        Add(other, "d");
        EXPECT_EQ(ReadAll(scanner, modifiedOnly), (std::vector<std::string>{"b", "c", "d"}))
            << "nothing skipped, and the record added meanwhile read at the end";
        scanner.ResetIterator();
        EXPECT_EQ(ReadAll(scanner, modifiedOnly), (std::vector<std::string>{"b", "c", "d"}))
            << "a new scan sees the other adapter's changes";
    }
}

// r1..r5, all modified: a scan has read r1 and r2, another adapter has removed r1, and then
// something happens before the scan goes on. Whatever it is, the scan gives every record it
// has not given yet exactly once, in order, and none it has given.
TEST_F(RecordDatabaseTest, AScanResumesAfterItsLastRecordWhateverHappensInBetween) {
    struct Ids {
        uint32_t r[6] = {};  // r[1]..r[5]
    };
    using Step = std::function<void(RecordDatabase & scanner, RecordDatabase & other, const Ids&)>;
    // An ASSERT inside a lambda returns only from the lambda, and these helpers return void
    // because gtest's ASSERT macros need that.
    auto rewrite = [](RecordDatabase& database, uint32_t id, std::string_view data) {
        ASSERT_TRUE(database.Write(id, 0, 0, BytesOf(data)).ok());
    };
    auto add = [](RecordDatabase& database, std::string_view data) {
        uint32_t id = 0;
        ASSERT_TRUE(database.Write(id, 0, 0, BytesOf(data)).ok());
    };
    struct Case {
        const char* what;
        Step step;
        std::vector<std::string> rest;
    };
    // For example, once r1 is gone and r1 and r2 have been given, removing r4 leaves r3 and r5 to
    // come. A rewritten r2 is not given again even though the rewrite marks it modified, because
    // the scan has passed it.
    const Case cases[] = {
        {"nothing", [](RecordDatabase&, RecordDatabase&, const Ids&) {}, {"r3", "r4", "r5"}},
        {"the scanner rewrites r2",
         [&](RecordDatabase& s, RecordDatabase&, const Ids& ids) { rewrite(s, ids.r[2], "R2"); },
         {"r3", "r4", "r5"}},
        {"the scanner reads r4 by unique id",
         [](RecordDatabase& s, RecordDatabase&, const Ids& ids) {
             ASSERT_TRUE(s.ReadByUniqueId(ids.r[4]).ok());
         },
         {"r3", "r4", "r5"}},
        {"the scanner reads index 0",
         [](RecordDatabase& s, RecordDatabase&, const Ids&) { ASSERT_TRUE(s.ReadByIndex(0).ok()); },
         {"r3", "r4", "r5"}},
        {"the scanner counts the records",
         [](RecordDatabase& s, RecordDatabase&, const Ids&) { ASSERT_TRUE(s.RecordCount().ok()); },
         {"r3", "r4", "r5"}},
        {"the scanner removes r2, its last record",
         [](RecordDatabase& s, RecordDatabase&, const Ids& ids) {
             ASSERT_TRUE(s.Remove(ids.r[2]).ok());
         },
         {"r3", "r4", "r5"}},
        {"the scanner removes r4",
         [](RecordDatabase& s, RecordDatabase&, const Ids& ids) {
             ASSERT_TRUE(s.Remove(ids.r[4]).ok());
         },
         {"r3", "r5"}},
        {"the scanner adds a record",
         [&](RecordDatabase& s, RecordDatabase&, const Ids&) { add(s, "n"); },
         {"r3", "r4", "r5", "n"}},
        {"the other adds a record, the scanner rewrites r2",
         [&](RecordDatabase& s, RecordDatabase& o, const Ids& ids) {
             add(o, "n");
             rewrite(s, ids.r[2], "R2");
         },
         {"r3", "r4", "r5", "n"}},
        {"the other rewrites r2 and r4",
         [&](RecordDatabase&, RecordDatabase& o, const Ids& ids) {
             rewrite(o, ids.r[2], "R2");
             rewrite(o, ids.r[4], "R4");
         },
         {"r3", "R4", "r5"}},
        {"the other removes r2, the scanner's last record",
         [](RecordDatabase&, RecordDatabase& o, const Ids& ids) {
             ASSERT_TRUE(o.Remove(ids.r[2]).ok());
         },
         {"r3", "r4", "r5"}},
        {"the other removes r2 and r3",
         [](RecordDatabase&, RecordDatabase& o, const Ids& ids) {
             ASSERT_TRUE(o.Remove(ids.r[2]).ok());
             ASSERT_TRUE(o.Remove(ids.r[3]).ok());
         },
         {"r4", "r5"}},
        {"the other removes r2 to r5 and adds a record",
         [&](RecordDatabase&, RecordDatabase& o, const Ids& ids) {
             for (int i = 2; i <= 5; ++i) ASSERT_TRUE(o.Remove(ids.r[i]).ok());
             add(o, "n");
         },
         {"n"}},
    };
    int n = 0;
    for (const bool modifiedOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modifiedOnly ? "ReadNextModified, " : "ReadNext, ") + c.what);
            // Each case in each mode gets its own database, so nothing left by one case reaches
            // the next.
            const std::string name = "Scan" + std::to_string(n++);
            RecordDatabase scanner = Create(name);
            Ids ids;
            for (int i = 1; i <= 5; ++i) ids.r[i] = Add(scanner, "r" + std::to_string(i));
            auto next = [&] {
                return modifiedOnly ? scanner.ReadNextModified() : scanner.ReadNext();
            };
            ASSERT_EQ(next().value()->data, BytesOf("r1"));
            ASSERT_EQ(next().value()->data, BytesOf("r2"));
            RecordDatabase other = Open(name);
            // The other adapter removes r1 in every case, so the scanner's remaining records have
            // moved down one index before the step runs.
            ASSERT_TRUE(other.Remove(ids.r[1]).ok());
            c.step(scanner, other, ids);
            EXPECT_EQ(ReadAll(scanner, modifiedOnly), c.rest);
            // A finished ReadAll must leave the scanner at its end.
            EXPECT_TRUE(scanner.AtEnd());
        }
    }
}

// A modified-only scan passes the records that are not modified also when the records move.
TEST_F(RecordDatabaseTest, AModifiedScanSkipsUnmodifiedRecordsAcrossChanges) {
    // Records with ids 1 to 5; the m ones are modified and the u ones are not.
    PlaceRecordDatabase(
        "Mixed",
        {{0x40, 1, "m1"}, {0x00, 2, "u2"}, {0x40, 3, "m3"}, {0x00, 4, "u4"}, {0x40, 5, "m5"}}, 5);
    RecordDatabase scanner = Open("Mixed");
    ASSERT_EQ(scanner.ReadNextModified().value()->data, BytesOf("m1"));
    RecordDatabase other = Open("Mixed");
    // Removing ids 1 and 2 shifts m3 to index 0, where the scan must still find it next.
    ASSERT_TRUE(other.Remove(1).ok());
    ASSERT_TRUE(other.Remove(2).ok());
    ASSERT_EQ(scanner.ReadNextModified().value()->data, BytesOf("m3"));
    uint32_t id = 3;
    // Rewriting m3 keeps it modified, but the scan has already passed it, and u4 is skipped as
    // unmodified, leaving only m5.
    ASSERT_TRUE(scanner.Write(id, 0, 0, BytesOf("M3")).ok());
    EXPECT_EQ(ReadAll(scanner, true), std::vector<std::string>{"m5"});
}

TEST_F(RecordDatabaseTest, TheSchemaBlockRoundTripsThroughTheAppInfoBlock) {
    auto schema = codec::MakeSchema("*S:CustNo+S:Name+C:Balance+T:LastSale", true, "Customers-Hrvl",
                                    codec::Flavour::kHotSync);
    ASSERT_TRUE(schema.ok());
    // BuildSchemaBlock gives the bytes stored as the app info block; ReadSchemaBlock must turn
    // them back into an equal schema.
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
    // Writing no bytes clears the block, so the parsed file holds no sort info at all.
    ASSERT_TRUE(database.WriteSortInfoBlock({}).ok());
    EXPECT_TRUE(database.ReadSortInfoBlock().value().empty());
    const codec::Bytes file = ReadFile(FileOf("Customers-Hrvl"));
    auto parsed = pdb::ParsePdb(file);  // views into `file`
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.value().sortInfo.empty());
    // The two writes of the sort info block make two changes, counted in the file header.
    EXPECT_EQ(parsed.value().header.modificationNumber, 2u) << "each write is one change";
}

TEST_F(RecordDatabaseTest, TheFileOnDiskIsAHandheldDatabaseWithEveryChange) {
    RecordDatabase database = Create();
    // This app info write and the two Adds after it make the three changes the modification number
    // shows below.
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
    // 0x42 is the modified bit 0x40 together with category 2.
    EXPECT_EQ(firstEntry.attributes, 0x42);
    EXPECT_EQ(codec::Bytes(firstEntry.data.begin(), firstEntry.data.end()), BytesOf("first"));
    EXPECT_EQ(contents.Entry(1).uniqueId, second);
    // A record may hold no bytes at all.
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
    // Each refused call must leave the file byte for byte as it was.
    const codec::Bytes before = ReadFile(FileOf("Customers-Hrvl"));
    RecordDatabase readOnly = Open("Customers-Hrvl", open_mode::kRead);
    uint32_t id = 0;
    EXPECT_EQ(ErrorNumber(readOnly.Write(id, 0, 0, BytesOf("x"))), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.Remove(1)), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.WriteAppInfoBlock(BytesOf("x"))), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(readOnly.WriteSortInfoBlock({})), kErrorAccessDenied);
    EXPECT_EQ(ReadFile(FileOf("Customers-Hrvl")), before);

    // A write-only adapter is refused every read but may still write.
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
    // The reader sees the writer's record without being reopened.
    EXPECT_EQ(reader.RecordCount().value(), 1);
    EXPECT_EQ(reader.ReadByUniqueId(id).value().data, BytesOf("new"));

    // Two writers never undo each other.
    RecordDatabase otherWriter = Open("Customers-Hrvl");
    Add(otherWriter, "second");
    Add(writer, "third");
    // A count of three means neither writer's addition was lost to the other's.
    EXPECT_EQ(reader.RecordCount().value(), 3);
}

TEST_F(RecordDatabaseTest, IdsRunOutAsAFullDatabaseAndNothingIsLost) {
    // The only record has id 0xFFFFFF, the largest 24-bit id, so no id is left above it. A new
    // record fails as database full, with id left at 0 and the count unchanged.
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
