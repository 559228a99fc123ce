// Brasmere.clsPalmRecordAdapter's records: the HotSync flavour, records without a schema,
// clearing modified flags, purging, and what it answers outside a HotSync.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "brasmere_fixture.h"
#include "horavel/codec/errors.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/errors.h"

namespace horavel::brasmere::testing {
namespace {

// PalmRecordAdapterTest uses the fixture unchanged.
class PalmRecordAdapterTest : public BrasmereTest {};

TEST_F(PalmRecordAdapterTest, ANewObjectKnowsTheHotSyncUserAndTheDefaultSeparator) {
    com::ObjectRef adapter = Adapter();
    // A new object takes the current HotSync user's id and name; the delimiter byte defaults to
    // 138.
    EXPECT_EQ(Get(adapter, "glngUserID").lng(), 7);
    EXPECT_EQ(Get(adapter, "gstrUserName").string(), "Dana Whitfield");
    EXPECT_EQ(Get(adapter, "gbytPvxDelimiter").byte(), 138);

    // Outside a HotSync a new object still comes up, with user 0 and an empty name rather than an
    // error.
    EndHotSync();
    com::ObjectRef outside = Adapter();
    EXPECT_EQ(Get(outside, "glngUserID").lng(), 0);
    EXPECT_EQ(Get(outside, "gstrUserName").string(), "");
}

TEST_F(PalmRecordAdapterTest, HotSyncFlavourConvertsBooleansAndEmptyValues) {
    // Four fields: a string, the Boolean under test, a Currency and a date, in the order of the
    // expected bytes below.
    com::ObjectRef adapter = NewDatabase("Flags", "S:Name+B:Done+C:Rate+T:When");
    struct Case {
        std::string done;
        uint8_t stored;
    };
    // "Y" and any nonzero number, negative ones too, store 0xFF; "N", "0", other words such as
    // "yes" and empty text store 0x00.
    const Case cases[] = {{"Y", 0xFF}, {"1", 0xFF},   {"-5", 0xFF}, {"N", 0x00},
                          {"0", 0x00}, {"yes", 0x00}, {"", 0x00}};
    for (const Case& c : cases) {
        // Currency and date are written empty, which stores Currency 0 and date serial 0.
        const int32_t id = WriteNew(adapter, "x" + kSep + c.done + kSep + "" + kSep + "");
        // The record is read from the database file directly, so the bytes checked are the ones
        // stored, not the adapter's reading of them.
        auto record = syncsuite::OpenRecordDatabase("Flags", 128).value().ReadByUniqueId(id);
        ASSERT_TRUE(record.ok());
        // x, 0, the Boolean, Currency 0, then date serial 0 stored as its two's complement.
        const codec::Bytes expected = {'x', 0, c.stored, 0,    0,    0,    0,   0,
                                       0,   0, 0,        0xF8, 0x78, 0x8F, 0x00};
        // Fifteen bytes: x and its 0, one Boolean byte, eight zero bytes of Currency, then four
        // bytes of date.
        EXPECT_EQ(record.value().data, expected) << "Boolean text \"" << c.done << "\"";
        const std::string text(Call(adapter, "ReadByKey", {Variant(id), Variant("")}).string());
        // Read back, any nonzero Boolean shows as Y and zero as N, whatever text was written.
        EXPECT_TRUE(text.starts_with("x" + kSep + (c.stored ? "Y" : "N") + kSep + "0" + kSep))
            << text;
    }
}

TEST_F(PalmRecordAdapterTest, WithoutASchemaRecordsAreReadAsZeroTerminatedStrings) {
    // A database made directly, with no schema block in it.
    auto db = syncsuite::CreateRecordDatabase({"Plain", "Hrvl", "DATA", 0, 0, 0}, 192);
    ASSERT_TRUE(db.ok());
    uint32_t id = 0;
    // Three zero-terminated strings: A, B and C.
    ASSERT_TRUE(db.value().Write(id, 0, 0, codec::Bytes{0x41, 0, 0x42, 0, 0x43, 0}).ok());

    struct Case {
        int16_t numFields;
        std::string expected;
    };
    // The field count sets how many strings are split out: 3 gives all, 1 the first, 0 an empty
    // string, and 4, more than the record holds, answers 9 instead of a list.
    const Case cases[] = {{3, "A" + kSep + "B" + kSep + "C"},
                          {1, "A"},
                          {0, ""},
                          {4, "9"}};  // more strings than the record holds
    for (const Case& c : cases) {
        // A fresh adapter per case, since each opens the database once with its own field count.
        com::ObjectRef adapter = AdapterFor("Plain");
        // false turns off reading the schema block, and the int16 is the number of strings to
        // split out.
        ASSERT_EQ(Call(adapter, "OpenDatabase", {Variant(false), Variant(c.numFields)}).lng(), 0);
        EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{0})}).string(), c.expected)
            << c.numFields << " fields";
    }
    com::ObjectRef negative = AdapterFor("Plain");
    // A negative field count answers 5 and names the library itself in gstrSource.
    EXPECT_EQ(Call(negative, "OpenDatabase", {Variant(false), Variant(int16_t{-1})}).lng(), 5);
    EXPECT_EQ(Get(negative, "gstrSource").string(), "Brasmere");

    // usesSchema left at True: the block is read, and this database has none.
    EXPECT_EQ(Call(AdapterFor("Plain"), "OpenDatabase").lng(), 13);
}

// Without a schema there is nothing to pack a record by: every write is refused before it
// touches the database or the caller's text.
TEST_F(PalmRecordAdapterTest, WritingWithoutASchemaIsRefusedAndChangesNothing) {
    // A database without a schema block, holding one record of the strings A and B.
    auto db = syncsuite::CreateRecordDatabase({"Plain", "Hrvl", "DATA"}, 192);
    ASSERT_TRUE(db.ok());
    uint32_t id = 0;
    const codec::Bytes stored = {0x41, 0, 0x42, 0};
    ASSERT_TRUE(db.value().Write(id, 0, 0, stored).ok());
    // Kept as int32 to pass as the uniqueId argument.
    const int32_t existing = static_cast<int32_t>(id);

    struct Case {
        const char* what;
        const char* member;
        int32_t uniqueId;
    };
    // Both write methods are tried as a rewrite of the existing record and as a new record with
    // uniqueId 0.
    const Case cases[] = {{"a rewrite", "WriteRecord", existing},
                          {"a new record", "WriteRecord", 0},
                          {"a rewrite by key", "WriteRecordByKey", existing},
                          {"a new record by key", "WriteRecordByKey", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        com::ObjectRef adapter = AdapterFor("Plain");
        ASSERT_EQ(Call(adapter, "OpenDatabase", {Variant(false), Variant(int16_t{2})}).lng(), 0);
        // The arguments are kept so the test can check afterwards that the call left the caller's
        // text and id unchanged.
        std::vector<Variant> args = {Variant("X" + kSep + "Y"), Variant(c.uniqueId)};
        // WriteRecordByKey takes a key as a third argument.
        if (std::string_view(c.member) == "WriteRecordByKey") args.push_back(Variant("K"));
        auto result = adapter.Call(c.member, args);
        // The call returns rather than raises while gboolDebug is off; the refusal is the returned
        // number.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value().lng(), codec::kNoDataDefinition);
        EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "No Data Definition");
        EXPECT_EQ(args[0].string(), "X" + kSep + "Y") << "the caller's text as it was";
        EXPECT_EQ(args[1].lng(), c.uniqueId);

        auto reread = syncsuite::OpenRecordDatabase("Plain", 128);
        ASSERT_TRUE(reread.ok());
        // Still one record with its original bytes, which the adapter still reads as A and B.
        EXPECT_EQ(reread.value().RecordCount().value(), 1);
        EXPECT_EQ(reread.value().ReadByUniqueId(id).value().data, stored);
        EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{0})}).string(), "A" + kSep + "B");

        // With gboolDebug on, the same refused write raises the same number.
        Put(adapter, "gboolDebug", Variant(true));
        auto raised = adapter.Call(c.member, args);
        ASSERT_FALSE(raised.ok());
        EXPECT_EQ(raised.error().number, codec::kNoDataDefinition);
    }
}

// r1..r5, all modified: this adapter has read r1 and r2 with ReadNextModified and another has
// deleted r1; whatever this adapter calls next, its scan goes on with r3.
TEST_F(PalmRecordAdapterTest, AModifiedScanGoesOnWithTheNextRecordAfterAnyCall) {
    struct Case {
        const char* what;
        // ids[0] is a filler, so ids[i] is the unique id of record ri.
        std::function<void(const com::ObjectRef&, const std::vector<int32_t>&)> call;
        std::vector<std::string> rest;
    };
    // Every case expects r3, r4 and r5 next; only the new record adds r6 after them.
    const Case cases[] = {
        {"WriteRecord over r2",
         [](const com::ObjectRef& a, const std::vector<int32_t>& ids) {
             // r2 is rewritten after the scan has passed it, so it is modified again but not met a
             // second time.
             Call(a, "WriteRecord", {Variant("R2"), Variant(ids[2])});
         },
         {"r3", "r4", "r5"}},
        {"ReadByKey of r5",
         [](const com::ObjectRef& a, const std::vector<int32_t>& ids) {
             Call(a, "ReadByKey", {Variant(ids[5]), Variant("")});
         },
         {"r3", "r4", "r5"}},
        {"ReadByIndex 0",
         [](const com::ObjectRef& a, const std::vector<int32_t>&) {
             Call(a, "ReadByIndex", {Variant(int32_t{0})});
         },
         {"r3", "r4", "r5"}},
        {"DeleteByKey of r2",
         [](const com::ObjectRef& a, const std::vector<int32_t>& ids) {
             Call(a, "DeleteByKey", {Variant(ids[2]), Variant("")});
         },
         {"r3", "r4", "r5"}},
        {"DeleteByIndex 0",
         [](const com::ObjectRef& a, const std::vector<int32_t>&) {
             Call(a, "DeleteByIndex", {Variant(int32_t{0})});
         },
         {"r3", "r4", "r5"}},
        {"WriteRecord of a new record",
         [](const com::ObjectRef& a, const std::vector<int32_t>&) { WriteNew(a, "r6"); },
         {"r3", "r4", "r5", "r6"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database so records from earlier cases do not carry over.
        const std::string name = "Scan" + std::to_string(n++);
        com::ObjectRef scanner = NewDatabase(name, "S:Text");
        std::vector<int32_t> ids = {0};
        // Records written through the adapter are marked modified, so the scan finds all five.
        for (int i = 1; i <= 5; ++i) ids.push_back(WriteNew(scanner, "r" + std::to_string(i)));
        ASSERT_EQ(Call(scanner, "ReadNextModified").string(), "r1");
        ASSERT_EQ(Call(scanner, "ReadNextModified").string(), "r2");
        com::ObjectRef other = AdapterFor(name);
        ASSERT_EQ(Call(other, "OpenDatabase").lng(), 0);
        // A second adapter deletes r1, behind the scanner's position, before the scanner's next
        // call.
        ASSERT_EQ(Call(other, "DeleteByKey", {Variant(ids[1]), Variant("")}).lng(), 0);
        c.call(scanner, ids);

        std::vector<std::string> rest;
        // The read that meets gintEOF is not kept; the cap of 10 ends the loop if EOF never comes.
        for (std::string text(Call(scanner, "ReadNextModified").string());
             !Get(scanner, "gintEOF").boolean() && rest.size() < 10;
             text = Call(scanner, "ReadNextModified").string()) {
            rest.push_back(text);
        }
        EXPECT_EQ(rest, c.rest);
    }
}

TEST_F(PalmRecordAdapterTest, ResetModifiedFlagsLeavesNothingForReadNextModified) {
    com::ObjectRef adapter = NewDatabase("Notes", "S:Text");
    for (const char* text : {"one", "two"}) WriteNew(adapter, text);

    // ResetModifiedFlags takes a database name and returns nothing on success.
    EXPECT_TRUE(Call(adapter, "ResetModifiedFlags", {Variant("Notes")}).IsEmpty());
    // A new adapter so its scan starts from the first record.
    com::ObjectRef reader = AdapterFor("Notes");
    ASSERT_EQ(Call(reader, "OpenDatabase").lng(), 0);
    // With nothing modified, the scan answers an empty string and sets gintEOF.
    EXPECT_EQ(Call(reader, "ReadNextModified").string(), "");
    EXPECT_TRUE(Get(reader, "gintEOF").boolean());

    // A record changed afterwards is the only one found.
    WriteNew(adapter, "three");
    // Another fresh adapter, so the scan starts from the beginning again.
    com::ObjectRef again = AdapterFor("Notes");
    ASSERT_EQ(Call(again, "OpenDatabase").lng(), 0);
    EXPECT_EQ(Call(again, "ReadNextModified").string(), "three");

    // An unknown database answers kErrorNotFound, and the message names the database.
    EXPECT_EQ(Call(adapter, "ResetModifiedFlags", {Variant("Missing")}).lng(),
              syncsuite::kErrorNotFound);
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("Missing"), std::string::npos);
}

TEST_F(PalmRecordAdapterTest, PurgeDatabaseRemovesEveryRecord) {
    com::ObjectRef adapter = NewDatabase("Notes", "S:Text");
    for (const char* text : {"one", "two", "three"}) WriteNew(adapter, text);
    // Returns nothing on success.
    EXPECT_TRUE(Call(adapter, "PurgeDatabase").IsEmpty());
    // Reading index 0 of the emptied database answers 1508 as text.
    EXPECT_EQ(Call(adapter, "ReadByIndex", {Variant(int32_t{0})}).string(), "1508");
    EXPECT_EQ(syncsuite::OpenRecordDatabase("Notes", 128).value().RecordCount().value(), 0);
    // Purging again does no harm and returns nothing.
    EXPECT_TRUE(Call(adapter, "PurgeDatabase").IsEmpty()) << "an empty database stays empty";

    com::ObjectRef none = Adapter();
    // An adapter with no database assigned answers 1501 and says so.
    EXPECT_EQ(Call(none, "PurgeDatabase").lng(), 1501);
    EXPECT_EQ(Get(none, "gstrErrMsg").string(), "A database has not been assigned");
}

TEST_F(PalmRecordAdapterTest, NamesStayInsideTheDeviceFolder) {
    const std::string hostile = "../../outside";
    // The name climbs out with ../, yet the database it makes must stay inside the device folder.
    com::ObjectRef adapter = NewDatabase(hostile, "S:Text");
    WriteNew(adapter, "kept");
    EXPECT_FALSE(fs::exists(folder_ / "outside.pdb"));
    EXPECT_FALSE(fs::exists(device_ / "outside.pdb"));
    // The same name finds the same database again.
    EXPECT_EQ(Call(AdapterFor(hostile), "OpenDatabase").lng(), 0) << "found again by its name";

    // A real resource file outside the device folder, which the ../ name must not reach.
    WriteFile(folder_ / "secret.prc", "not for the adapter");
    std::string resources = "../../secret";
    EXPECT_EQ(Call(adapter, "OpenResourceDatabase", {Variant(resources)}).lng(), 1510);
    EXPECT_EQ(Call(adapter, "ResetModifiedFlags", {Variant("../../secret")}).lng(),
              syncsuite::kErrorNotFound);
}

TEST_F(PalmRecordAdapterTest, OpenResourceDatabaseFollowsTheErrorPolicy) {
    ASSERT_TRUE(syncsuite::CreateResourceDatabase({"Icons", "Hrvl", "rsrc", 0, 0, 0}, 192).ok());
    com::ObjectRef adapter = Adapter();
    EXPECT_EQ(Call(adapter, "OpenResourceDatabase", {Variant("Icons")}).lng(), 0);
    // An empty name answers 1502 with its own message.
    EXPECT_EQ(Call(adapter, "OpenResourceDatabase", {Variant("")}).lng(), 1502);
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "No database name");
    EXPECT_EQ(Call(adapter, "OpenResourceDatabase", {Variant("Nothing")}).lng(), 1510);
    Put(adapter, "gboolDebug", Variant(true));
    // With gboolDebug on, the missing database raises kErrorNotFound instead of returning 1510.
    auto raised = adapter.Call("OpenResourceDatabase", {Variant("Nothing")});
    ASSERT_FALSE(raised.ok());
    EXPECT_EQ(raised.error().number, syncsuite::kErrorNotFound);
}

TEST_F(PalmRecordAdapterTest, KeepSyncAliveOpensTheMemoDatabase) {
    com::ObjectRef adapter = Adapter();
    // Without MemoDB the call leaves a message naming it; its result is not checked.
    Call(adapter, "KeepSyncAlive");
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("MemoDB"), std::string::npos)
        << "a handheld without it says so";

    // Once MemoDB exists, the same call with gboolDebug on leaves no message.
    ASSERT_TRUE(syncsuite::CreateRecordDatabase({"MemoDB", "memo", "DATA", 0, 0, 0}, 192).ok());
    Put(adapter, "gstrErrMsg", Variant(""));
    Put(adapter, "gboolDebug", Variant(true));
    Call(adapter, "KeepSyncAlive");
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "");
}

TEST_F(PalmRecordAdapterTest, OutsideAHotSyncEveryServiceGivesAClearError) {
    EndHotSync();
    com::ObjectRef adapter = AdapterFor("Notes");
    // The error number as text, the answer of calls that return a string.
    const std::string notRunning = std::to_string(syncsuite::kErrorNotInHotSync);
    EXPECT_EQ(Call(adapter, "OpenDatabase").lng(), syncsuite::kErrorNotInHotSync);
    EXPECT_EQ(Call(adapter, "GetUserNames").string(), notRunning);
    EXPECT_EQ(Call(adapter, "GetUserIDs").string(), notRunning);
    EXPECT_EQ(Call(adapter, "GetUserCount").lng(), syncsuite::kErrorNotInHotSync);
    EXPECT_EQ(Call(adapter, "GetUserPath").string(), notRunning);
    // GetUserName prefixes the number with "error:", unlike the other string calls.
    EXPECT_EQ(Call(adapter, "GetUserName").string(), "error:" + notRunning);
    EXPECT_EQ(Call(adapter, "GetInstallQueueList", {Variant("Dana Whitfield")}).string(),
              notRunning);
    EXPECT_EQ(Call(adapter, "ReadQRIDeviceID",
                   {Variant("Hrvl"), Variant(int32_t{1}), Variant(true), Variant(int16_t{1})})
                  .string(),
              notRunning);
    // The low 16 bits of the error number, which cannot be mistaken for -1.
    EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant("Hrvl")}).integer(),
              syncsuite::kErrorNotInHotSync & 0xFFFF)
        << "an error, not \"not registered\"";
    EXPECT_EQ(Get(adapter, "gstrSource").string(), "PDDirect");
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("not running"), std::string::npos);

    // GetConduitInfo raises even with gboolDebug off.
    auto info = adapter.Call("GetConduitInfo", {Variant("Hrvl")});
    ASSERT_FALSE(info.ok()) << "raised whatever gboolDebug says";
    EXPECT_EQ(info.error().number, syncsuite::kErrorNotInHotSync);

    // Cleared first because WriteQRIDeviceID returns nothing: only a new message shows its
    // failure.
    Put(adapter, "gstrErrMsg", Variant(""));
    Call(adapter, "WriteQRIDeviceID",
         {Variant("Hrvl"), Variant(int32_t{1}), Variant(true), Variant(int16_t{1}), Variant("D")});
    EXPECT_NE(Get(adapter, "gstrErrMsg").string(), "");
    EXPECT_EQ(Call(adapter, "GetVersion").string(), "4.00.12") << "needs no HotSync";
}

}  // namespace
}  // namespace horavel::brasmere::testing
