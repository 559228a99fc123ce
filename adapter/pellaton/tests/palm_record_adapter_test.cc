/*
 * Tests clsPalmRecordAdapter, which reaches databases through the sync suite during a HotSync
 * rather than by file path. The fixture writes a HotSync user into a device folder and names that
 * folder in HORAVEL_HOTSYNC_DEVICE, after which databases are addressed by bare name. The tests
 * mix late-bound calls with direct syncsuite calls: some create or delete databases behind the
 * adapter's back to check the errors it reports, and others read the store directly to confirm
 * what the adapter wrote. Writes hand back each record's unique id through their by-reference
 * second argument.
 */
#include <gtest/gtest.h>

#include <functional>

#include "adapter_fixture.h"
#include "horavel/codec/schema.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/errors.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::pellaton::testing {
namespace {

using com::Variant;

// A HotSync in progress: a device folder with a user, named by the environment.
class PalmRecordAdapterTest : public AdapterTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first, so folder_ and the component registry exist before the device
        // folder is made inside folder_.
        AdapterTest::SetUp();
        device_ = folder_ / "device";
        ASSERT_TRUE(syncsuite::WriteHotSyncUser(device_, {7, "Dana Whitfield"}).ok());
        ::setenv("HORAVEL_HOTSYNC_DEVICE", device_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("HORAVEL_HOTSYNC_DEVICE");
        AdapterTest::TearDown();
    }

    com::ObjectRef Adapter(const std::string& name) {
        com::ObjectRef adapter = Create("Pellatonlib.clsPalmRecordAdapter");
        // Unlike clsPalmDatabase, SetDatabaseInfo here takes a bare name and a fourth argument, 0
        // in every test.
        Call(adapter, "SetDatabaseInfo",
             {Variant("Hrvl"), Variant("DATA"), Variant(name), Variant(int32_t{0})});
        return adapter;
    }
    com::ObjectRef NewDatabase(const std::string& name, const std::string& definition,
                               bool usesKey = false) {
        com::ObjectRef adapter = Adapter(name);
        EXPECT_EQ(Call(adapter, "CreateDatabase", {Variant(definition), Variant(usesKey)}).lng(), 0)
            << Get(adapter, "gstrErrMsg").string();
        return adapter;
    }
    // Writes a new record and gives the unique id the caller's variable received.
    static int32_t WriteNew(const com::ObjectRef& adapter, const std::string& text) {
        // An id of 0 asks for a new record. The adapter writes the assigned unique id back into
        // args[1], which is read after the call returns.
        std::vector<Variant> args = {Variant(text), Variant(int32_t{0})};
        auto result = adapter.Call("WriteRecord", args);
        EXPECT_TRUE(result.ok() && result.value().lng() == 0);
        return args[1].lng();
    }

    fs::path device_;
};

TEST_F(PalmRecordAdapterTest, RecordsOfEveryDesktopTypeRoundTrip) {
    com::ObjectRef adapter = NewDatabase("Stock", "S:Name+L:Qty+C:Price+T:When+D:Ratio+I:Small");
    // The When piece uses month/day/year and 12-hour text; the exact round trip shows this format
    // is kept on reading.
    const std::string text = "Bolt" + kSep + "12" + kSep + "1.5" + kSep + "6/15/2009 5:30:45 PM" +
                             kSep + "0.25" + kSep + "-2";
    const int32_t id = WriteNew(adapter, text);
    EXPECT_NE(id, 0);
    // glngCurrentUID holds the id of the last write, the same value handed back through the
    // argument.
    EXPECT_EQ(Get(adapter, "glngCurrentUID").lng(), id);

    com::ObjectRef reader = Adapter("Stock");
    ASSERT_EQ(Call(reader, "OpenDatabase").lng(), 0);
    EXPECT_EQ(Call(reader, "ReadByIndex", {Variant(int32_t{0})}).string(), text);
    // The unique id with an empty key finds the record, on a second adapter that opened the
    // database itself.
    EXPECT_EQ(Call(reader, "ReadByKey", {Variant(id), Variant("")}).string(), text);
    EXPECT_EQ(Call(reader, "GetDBName").string(), "Stock");
}

TEST_F(PalmRecordAdapterTest, WritingWithAnIdOverwritesAndByKeyPutsTheKeyFirst) {
    com::ObjectRef adapter = NewDatabase("Names", "S:Name", true);
    const int32_t id = WriteNew(adapter, "K1" + kSep + "Bob");
    // Passing an existing id overwrites that record, and the id in the argument is left unchanged.
    std::vector<Variant> again = {Variant("K1" + kSep + "Robert"), Variant(id)};
    ASSERT_EQ(adapter.Call("WriteRecord", again).value().lng(), 0);
    EXPECT_EQ(again[1].lng(), id);

    std::vector<Variant> byKey = {Variant("Ann"), Variant(int32_t{0}), Variant("K2")};
    // WriteRecordByKey prefixes the key and a separator to the text and writes the joined text
    // back into the first argument.
    ASSERT_EQ(adapter.Call("WriteRecordByKey", byKey).value().lng(), 0);
    EXPECT_EQ(byKey[0].string(), "K2" + kSep + "Ann") << "strData is changed in place";

    EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{0})}).string(), "K1" + kSep + "Robert");
    EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{1})}).string(), "K2" + kSep + "Ann");
}

TEST_F(PalmRecordAdapterTest, SequentialReadsEndWithEmptyTextAndEndOfFile) {
    com::ObjectRef empty = NewDatabase("Empty", "S:Name");
    // In a database with no records, the first ReadNext already returns empty text and sets EOF.
    EXPECT_EQ(Call(empty, "ReadNext").string(), "");
    EXPECT_TRUE(Get(empty, "gintEOF").boolean());

    com::ObjectRef adapter = NewDatabase("Three", "S:Name");
    for (const char* name : {"a", "b", "c"}) WriteNew(adapter, name);
    com::ObjectRef reader = Adapter("Three");
    ASSERT_EQ(Call(reader, "OpenDatabase").lng(), 0);
    std::vector<std::string> read;
    // The guard caps the loop at ten calls. The three records come back in write order because
    // each adapter write marks its record changed.
    for (int guard = 0; guard < 10 && !Get(reader, "gintEOF").boolean(); ++guard) {
        std::string text(Call(reader, "ReadNextModified").string());
        if (!text.empty()) read.push_back(text);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c"})) << "every write marks the record";
}

TEST_F(PalmRecordAdapterTest, ErrorsFollowThePolicy) {
    com::ObjectRef adapter = NewDatabase("Names", "S:Name");
    WriteNew(adapter, "only");

    for (int32_t index : {-1, 1}) {
        EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(index)}).string(), "1508");
        // The same out-of-range indexes give 1508 as a number from DeleteByIndex.
        EXPECT_EQ(Call(adapter, "DeleteByIndex", {Variant(index)}).lng(), 1508);
    }
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "Invalid Record Index");
    // A unique id no record has, with an empty key, gives 1511.
    EXPECT_EQ(Call(adapter, "DeleteByKey", {Variant(int32_t{424242}), Variant("")}).lng(), 1511);

    com::ObjectRef unnamed = Create("Pellatonlib.clsPalmRecordAdapter");
    // With no name set, open fails with 1502 under the adapter's own source, whereas
    // clsPalmDatabase does nothing in this case.
    EXPECT_EQ(Call(unnamed, "OpenDatabase").lng(), 1502);
    EXPECT_EQ(Get(unnamed, "gstrErrMsg").string(), "No database name");
    EXPECT_EQ(Get(unnamed, "gStrSource").string(), "PalmRecordAdapter");

    com::ObjectRef missing = Adapter("Missing");
    EXPECT_EQ(Call(missing, "OpenDatabase").lng(), 1510);
    EXPECT_EQ(Call(missing, "DeleteDatabase").lng(), 1510);
    Put(missing, "gboolDebug", Variant(true));
    auto raised = missing.Call("OpenDatabase", {});
    ASSERT_FALSE(raised.ok());
    // Without debug the adapter returns 1510; with debug it raises the sync suite's not-found
    // number instead.
    EXPECT_EQ(raised.error().number, syncsuite::kErrorNotFound) << "debug raises the original";

    // X is not a known type letter, yet the create succeeds; the failure only shows once a record
    // is converted on write.
    com::ObjectRef odd = NewDatabase("Odd", "X:Name");
    Put(odd, "gboolDebug", Variant(true));
    auto conversion = odd.Call("WriteRecord", {Variant("Bob"), Variant(int32_t{0})});
    ASSERT_FALSE(conversion.ok());
    EXPECT_EQ(conversion.error(), (com::Error{1507, "PalmRecordAdapter", "Unknown Field Type"}));
}

TEST_F(PalmRecordAdapterTest, HandheldOnlyFieldTypesAreUnsupported) {
    // A database the HotSync side made with a Boolean field: this library cannot convert it.
    codec::SchemaBlock schema;
    schema.schemaName = "Flags";
    schema.fields = {{"Done", codec::kFieldBoolean}};
    schema.fieldCount = 1;
    auto db = syncsuite::CreateRecordDatabase({"Flags", "Hrvl", "DATA", 0, 0, 0}, 192);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.value().WriteAppInfoBlock(codec::BuildSchemaBlock(schema).value()).ok());
    uint32_t id = 0;
    // One record of a single byte; its content does not matter because the field type is refused
    // before any decoding.
    ASSERT_TRUE(db.value().Write(id, 0, 0, codec::Bytes{0xFF}).ok());

    com::ObjectRef adapter = Adapter("Flags");
    ASSERT_EQ(Call(adapter, "OpenDatabase").lng(), 0);
    // The same 1506 comes back as text from the read and as a number from the write.
    EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{0})}).string(), "1506");
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "Unsupported Field Type");
    EXPECT_EQ(Call(adapter, "WriteRecord", {Variant("Y"), Variant(int32_t{0})}).lng(), 1506);
}

TEST_F(PalmRecordAdapterTest, AReadModifiedErrorIsTextAndEndsTheLoop) {
    com::ObjectRef adapter = NewDatabase("Gone", "S:Name");
    WriteNew(adapter, "x");
    // The database is removed through the sync suite while the adapter still holds it.
    ASSERT_TRUE(syncsuite::DeleteDatabase("Gone").ok());
    // ReadNextModified reports errors as "error: " plus the number, so a caller's loop sees
    // non-empty text rather than a bare code.
    EXPECT_EQ(Call(adapter, "ReadNextModified").string(), "error: 1511");

    com::ObjectRef none = Create("Pellatonlib.clsPalmRecordAdapter");
    // With nothing open the error is 1501, and EOF is set so the caller's loop ends.
    EXPECT_EQ(Call(none, "ReadNextModified").string(), "error: 1501");
    EXPECT_TRUE(Get(none, "gintEOF").boolean());
}

TEST_F(PalmRecordAdapterTest, UserNameSortBlockAndObjectsFromTheSyncSuite) {
    com::ObjectRef adapter = NewDatabase("Names", "S:Name");
    EXPECT_EQ(Call(adapter, "GetUserName").string(), "Dana Whitfield");
    EXPECT_EQ(Get(adapter, "gStrDatabaseName").string(), "test");

    // The modification number read before and after shows the two ClearSortInfoBlock calls wrote
    // only once, since the second call had nothing left to clear.
    auto before = syncsuite::OpenRecordDatabase("Names", 0x80).value().Info().value();
    EXPECT_EQ(Call(adapter, "ClearSortInfoBlock").integer(), 0);
    EXPECT_EQ(Call(adapter, "ClearSortInfoBlock").integer(), 0);
    auto after = syncsuite::OpenRecordDatabase("Names", 0x80).value().Info().value();
    EXPECT_EQ(after.modificationNumber, before.modificationNumber + 1) << "written once";

    // The fourth argument receives an object of the named ProgID, opened on Names; it reports the
    // record count of the empty database.
    std::vector<Variant> args = {Variant("Names"), Variant("PDDirect.PDRecordAdapter"),
                                 Variant(int32_t{128}), Variant()};
    ASSERT_TRUE(adapter.Call("OpenDatabaseByName", args).ok());
    EXPECT_EQ(Call(args[3].object(), "RecordCount").lng(), 0);

    // GiveObject fills its first argument with a new object of the given ProgID, which then
    // accepts property writes.
    std::vector<Variant> give = {Variant(), Variant("Pellatonlib.clsPalmConnection")};
    ASSERT_TRUE(adapter.Call("GiveObject", give).ok());
    Put(give[0].object(), "gstrErrMsg", Variant("x"));
    // AddKey returns Empty.
    EXPECT_TRUE(Call(adapter, "AddKey", {Variant("k")}).IsEmpty());
}

TEST_F(PalmRecordAdapterTest, AFailedOpenOrCreateLetsThePreviousDatabaseGo) {
    com::ObjectRef adapter = NewDatabase("First", "S:Name");
    WriteNew(adapter, "kept");
    struct Case {
        const char* what;
        std::function<int32_t(const com::ObjectRef&)> fail;
    } cases[] = {
        {"open",
         [](const com::ObjectRef& a) {
             Put(a, "gStrDatabaseName", Variant("Missing"));
             return Call(a, "OpenDatabase").lng();
         }},
        {"create",
         [](const com::ObjectRef& a) {
             Call(a, "SetDatabaseInfo",
                  {Variant("Hrvl"), Variant("DATA"), Variant("First"), Variant(int32_t{0})});
             return Call(a, "CreateDatabase", {Variant("S:Name")}).lng();  // it exists
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // First is reopened before each case, so the second case also starts from an open
        // database.
        Call(adapter, "SetDatabaseInfo",
             {Variant("Hrvl"), Variant("DATA"), Variant("First"), Variant(int32_t{0})});
        ASSERT_EQ(Call(adapter, "OpenDatabase").lng(), 0);
        // The lambda's failing open or create must leave the adapter holding no database at all,
        // not the First it had open.
        EXPECT_NE(c.fail(adapter), 0);
        // A caller that missed the failure writes and deletes nowhere.
        EXPECT_EQ(Call(adapter, "WriteRecord", {Variant("stray"), Variant(int32_t{0})}).lng(),
                  1501);
        // Writes and deletes then return 1501 instead of reaching First.
        EXPECT_EQ(Call(adapter, "DeleteByIndex", {Variant(int32_t{0})}).lng(), 1501);
        EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "A database has not been assigned");
    }
    auto first = syncsuite::OpenRecordDatabase("First", 0x80);
    ASSERT_TRUE(first.ok());
    // Read straight from the store, First still holds only its one record, so no stray write
    // landed there.
    EXPECT_EQ(first.value().RecordCount().value(), 1);
}

TEST_F(PalmRecordAdapterTest, AnotherDatabaseOpenedStartsItsOwnRead) {
    com::ObjectRef writer = NewDatabase("Old", "S:Name");
    WriteNew(writer, "old");
    com::ObjectRef other = NewDatabase("New", "S:Name");
    WriteNew(other, "new one");
    WriteNew(other, "new two");

    com::ObjectRef reader = Adapter("Old");
    ASSERT_EQ(Call(reader, "OpenDatabase").lng(), 0);
    // Old is read to its end, with a guard of five calls.
    for (int guard = 0; guard < 5 && !Get(reader, "gintEOF").boolean(); ++guard) {
        Call(reader, "ReadNext");
    }
    ASSERT_TRUE(Get(reader, "gintEOF").boolean()) << "read to its end";

    Put(reader, "gStrDatabaseName", Variant("New"));
    ASSERT_EQ(Call(reader, "OpenDatabase").lng(), 0);
    EXPECT_FALSE(Get(reader, "gintEOF").boolean());
    // Opening New resets EOF and the index to 0, and Read gives New's first record.
    EXPECT_EQ(Get(reader, "glngCurrentIndex").lng(), 0);
    EXPECT_EQ(Call(reader, "Read").string(), "new one");
}

TEST_F(PalmRecordAdapterTest, OutsideAHotSyncEverythingIsRefused) {
    ::unsetenv("HORAVEL_HOTSYNC_DEVICE");
    com::ObjectRef adapter = Adapter("Names");
    // Every call is refused with the sync suite's not-in-HotSync code. GetUserName returns it as
    // "error:" plus the number with no space, unlike ReadNextModified, and the source is PDDirect.
    EXPECT_EQ(Call(adapter, "OpenDatabase").lng(), syncsuite::kErrorNotInHotSync);
    EXPECT_EQ(Call(adapter, "GetUserName").string(),
              "error:" + std::to_string(syncsuite::kErrorNotInHotSync));
    EXPECT_EQ(Get(adapter, "gStrSource").string(), "PDDirect");
}

}  // namespace
}  // namespace horavel::pellaton::testing
