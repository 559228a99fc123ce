/*
 * Exercises Pellatonlib's clsPalmDatabase only through late-bound calls. Each test builds a
 * database file in the fixture's scratch folder and writes records as kSep-joined text, then
 * closes it and reads it back through a fresh object, so the checks cover what reached the file.
 * The helpers keep the call order the class needs: SetDatabaseInfo before CreateDatabase, or
 * gStrDatabaseName before OpenDatabase. Sequential reads depend on the gintEOF property. Error
 * cases check the returned number together with the gstrErrMsg and gStrSource the object leaves
 * set, and show gboolDebug turning returned codes into raised errors.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "adapter_fixture.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/schema.h"
#include "pdb_file.h"

namespace horavel::pellaton::testing {
namespace {

using com::Variant;

// Database helpers on top of the fixture. They go through Call, Get and Put, so a failed
// late-bound call marks the test failed and the helper returns an empty value instead of aborting.
class PalmDatabaseTest : public AdapterTest {
  protected:
    // A clsPalmDatabase on a new database made from `definition`.
    com::ObjectRef NewDatabase(const std::string& name, const std::string& definition,
                               bool usesKey) {
        com::ObjectRef db = Create("Pellatonlib.clsPalmDatabase");
        // The path has no extension; later checks look for the name plus ".pdb" on disk, so the
        // class adds that extension itself.
        Call(db, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(PathOf(name))});
        // A result of 0 means the file was made. usesKey is passed through unchanged, and the
        // keyed tests then give every record text a key as its first piece.
        EXPECT_EQ(Call(db, "CreateDatabase", {Variant(definition), Variant(usesKey)}).lng(), 0);
        return db;
    }

    static int32_t Write(const com::ObjectRef& db, const std::string& text,
                         const std::string& key = "") {
        // Index 0 with the given key; an empty key (the default) adds a new record. The status
        // number comes back, 0 on success, or a store code such as 13 or 5 in the refusal test.
        return Call(db, "WriteRecord", {Variant(text), Variant(int32_t{0}), Variant(key)}).lng();
    }

    // Read returns the current record without moving, and each ReadNext moves one record and
    // returns it. gintEOF turns true once ReadNext steps past the last record, and the empty text
    // from that call is dropped. For K1,K2: Read gives K1, ReadNext gives K2 with EOF still false,
    // and the next ReadNext gives "" with EOF true, so the result is {K1,K2}.
    static std::vector<std::string> ReadAll(const com::ObjectRef& db) {
        std::vector<std::string> records;
        // A database with no records already reports EOF after opening; the empty result in the
        // refused-write test depends on this check.
        if (Get(db, "gintEOF").boolean()) return records;
        records.emplace_back(Call(db, "Read").string());
        while (true) {
            std::string next(Call(db, "ReadNext").string());
            if (Get(db, "gintEOF").boolean()) break;
            records.push_back(next);
        }
        return records;
    }

    com::ObjectRef Reopen(const std::string& name) {
        // A new object given only gStrDatabaseName, with no creator or type codes, so opening
        // depends on the path alone.
        com::ObjectRef db = Create("Pellatonlib.clsPalmDatabase");
        Put(db, "gStrDatabaseName", Variant(PathOf(name)));
        EXPECT_EQ(Call(db, "OpenDatabase").lng(), 0);
        return db;
    }
};

TEST_F(PalmDatabaseTest, KeyedRecordsAreWrittenAndReadAsDelimitedText) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    // gbytPvxDelimiter starts at the default, so texts joined with kSep split into fields without
    // setting it.
    EXPECT_EQ(Get(db, "gbytPvxDelimiter").byte(), 138);
    EXPECT_EQ(Write(db, "K1" + kSep + "Bob"), 0);
    EXPECT_EQ(Write(db, "K2" + kSep + "Ann"), 0);
    Call(db, "CloseDatabase");

    // Reading through a second object after CloseDatabase shows the two records were stored, not
    // just held by the first object.
    com::ObjectRef again = Reopen("People");
    EXPECT_EQ(ReadAll(again), (std::vector<std::string>{"K1" + kSep + "Bob", "K2" + kSep + "Ann"}));
    EXPECT_TRUE(Get(again, "gintEOF").boolean());
    // With id 0 the key alone selects the record: K2 is found even though it is not the current
    // record.
    EXPECT_EQ(std::string(Call(again, "ReadByKey", {Variant(int32_t{0}), Variant("K2")}).string()),
              "K2" + kSep + "Ann");
    // ReadByIndex is zero-based in write order, and it works after ReadAll has already run to EOF.
    EXPECT_EQ(std::string(Call(again, "ReadByIndex", {Variant(int32_t{0})}).string()),
              "K1" + kSep + "Bob");
}

TEST_F(PalmDatabaseTest, WritingWithAKeyChangesThatRecordOrAddsOne) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    ASSERT_EQ(Write(db, "K1" + kSep + "Bob"), 0);

    // The arguments sit in a vector so the test can look at what WriteRecord leaves in its
    // by-reference key argument after the call.
    std::vector<Variant> args = {Variant("K1" + kSep + "Robert"), Variant(int32_t{0}),
                                 Variant("K1")};
    ASSERT_EQ(db.Call("WriteRecord", args).value().lng(), 0);
    // A key that matches a record stays as passed, and that record's text is replaced in place.
    EXPECT_EQ(args[2].string(), "K1");

    args = {Variant("K9" + kSep + "Zoe"), Variant(int32_t{0}), Variant("K9")};
    ASSERT_EQ(db.Call("WriteRecord", args).value().lng(), 0);
    EXPECT_EQ(args[2].string(), "") << "an unknown key is emptied and the record added";

    Call(db, "CloseDatabase");
    // Two records remain, not three: the K1 write replaced Bob, and K9 was added after it.
    EXPECT_EQ(ReadAll(Reopen("People")),
              (std::vector<std::string>{"K1" + kSep + "Robert", "K9" + kSep + "Zoe"}));
}

TEST_F(PalmDatabaseTest, OnlyStringAndCurrencyFieldsCarryValues) {
    // Five type:name pairs joined by '+', and no key, so the written text has exactly five pieces
    // and "a" is the first field's value.
    com::ObjectRef db = NewDatabase("Mixed", "S:Name+L:Qty+D:Ratio+C:Amount+T:When", false);
    ASSERT_EQ(Write(db, "a" + kSep + "5" + kSep + "1.5" + kSep + "2.25" + kSep + "1/1/2000"), 0);
    Call(db, "CloseDatabase");
    com::ObjectRef again = Reopen("Mixed");
    // The last piece is cut off at the final kSep because its empty-date text comes from the
    // store; the check covers the first four pieces only.
    const std::string record(Call(again, "Read").string());
    // Long and Double read as empty pieces; a Date piece is not written, so it reads as the
    // store's empty date.
    EXPECT_EQ(record.substr(0, record.rfind(kSep)), "a" + kSep + kSep + kSep + "2.25");
}

TEST_F(PalmDatabaseTest, ErrorsAreTrappedOrRaisedByTheDebugSetting) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    ASSERT_EQ(Write(db, "K1" + kSep + "Bob"), 0);

    // Both -1 and 1 are out of range for the single record. While gboolDebug is off, the error
    // number comes back as the read's text rather than being raised.
    for (int32_t index : {-1, 1}) {
        EXPECT_EQ(Call(db, "ReadByIndex", {Variant(index)}).string(), "1508") << index;
        EXPECT_EQ(Get(db, "gstrErrMsg").string(), "Invalid Record Index");
        EXPECT_EQ(Get(db, "gStrSource").string(), "PalmRecordAdapter");
    }
    // The store's own refusal, under the store link's name.
    EXPECT_EQ(Call(db, "DeleteByIndex", {Variant(int32_t{7})}).lng(), 3001);
    EXPECT_EQ(Get(db, "gStrSource").string(), "PDB Link");
    EXPECT_EQ(Get(db, "gstrErrMsg").string(), "Cannot move to record 7");

    // A missing key gives the text "-7" with the store link's source and a message naming the key.
    EXPECT_EQ(Call(db, "ReadByKey", {Variant(int32_t{0}), Variant("nope")}).string(), "-7");
    EXPECT_EQ(Get(db, "gStrSource").string(), "PDB Link");
    EXPECT_EQ(Get(db, "gstrErrMsg").string(), "Cannot find record with key nope");

    // gboolDebug stays on for the rest of the test, so every later failure is raised rather than
    // returned.
    Put(db, "gboolDebug", Variant(true));
    // With debug on, the same bad index is raised as a com error with the number, source and
    // message it returned before.
    auto raised = db.Call("ReadByIndex", {Variant(int32_t{-1})});
    ASSERT_FALSE(raised.ok());
    EXPECT_EQ(raised.error(), (com::Error{1508, "PalmRecordAdapter", "Invalid Record Index"}));

    // Only two arguments are passed, and the call is still accepted by count. The text has no
    // separator, so it splits into a single piece, and because debug is on, error 9 comes back
    // raised.
    auto fewer = db.Call("WriteRecord", {Variant("only-key"), Variant(int32_t{0})});
    ASSERT_FALSE(fewer.ok());
    EXPECT_EQ(fewer.error().number, 9) << "a record text with fewer pieces than fields";
}

TEST_F(PalmDatabaseTest, CreatingNeedsCodesNameAndAUsableDefinition) {
    const struct {
        const char* creator;
        const char* type;
        const char* name;
        const char* definition;
        int32_t result;
        const char* message;
    } cases[] = {
        {"", "DATA", "Db", "S:A", 1503, "No Database Creator Code"},
        {"Hrvl", "", "Db", "S:A", 1504, "No Database Type"},
        {"Hrvl", "DATA", "", "S:A", 1502, "No database Name"},
        {"Hrvl", "DATA", "Db", "", 1509, "No Data Definition"},
        {"Hrvl", "DATA", "Db", "I:Count", 94, "Invalid use of Null"},
        {"Hrvl", "DATA", "Db", "Name", 5, "Invalid procedure call or argument"},
        // Definitions whose table text the store refuses: a field without a name, and a
        // name holding the comma that ends an entry.
        {"Hrvl", "DATA", "Db", "S:", 3007, "Unable to create the table of "},
        {"Hrvl", "DATA", "Db", "S:A,B", 3007, "Unable to create the table of "},
    };
    // A new object for each case, so nothing from an earlier failed create carries over.
    for (const auto& c : cases) {
        com::ObjectRef db = Create("Pellatonlib.clsPalmDatabase");
        // An empty name gives an empty path rather than the scratch folder itself.
        const std::string path = *c.name ? PathOf(c.name) : "";
        Call(db, "SetDatabaseInfo", {Variant(c.creator), Variant(c.type), Variant(path)});
        EXPECT_EQ(Call(db, "CreateDatabase", {Variant(c.definition)}).lng(), c.result) << c.message;
        // For the 3007 refusals the message ends with the database path, so the expected text is
        // the listed prefix followed by that path.
        EXPECT_EQ(Get(db, "gstrErrMsg").string(),
                  c.result == 3007 ? c.message + path : std::string(c.message));
        // Every failure, including the store's late 3007 refusal, leaves no Db.pdb behind.
        EXPECT_FALSE(fs::exists(PathOf("Db.pdb"))) << "nothing is left behind: " << c.message;
        // After a failed create no database is open, so Read reports 1501 as text.
        EXPECT_EQ(Call(db, "Read").string(), "1501") << "no database is open: " << c.message;
    }
    // Nothing left behind, so a corrected retry creates the database.
    com::ObjectRef db = Create("Pellatonlib.clsPalmDatabase");
    Call(db, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(PathOf("Db"))});
    // Same codes, name and definition "S:A" as the first case's definition, now with all parts
    // present, and it succeeds.
    EXPECT_EQ(Call(db, "CreateDatabase", {Variant("S:A")}).lng(), 0);
}

TEST_F(PalmDatabaseTest, CreatingADatabaseThatExistsLeavesItAsItWas) {
    com::ObjectRef first = NewDatabase("People", "S:Name", true);
    ASSERT_EQ(Write(first, "K1" + kSep + "Bob"), 0);
    Call(first, "CloseDatabase");
    com::ObjectRef second = Create("Pellatonlib.clsPalmDatabase");
    Call(second, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(PathOf("People"))});
    // The create fails with -1 and a message naming the path, instead of replacing the file with
    // the new C:Other definition.
    EXPECT_EQ(Call(second, "CreateDatabase", {Variant("C:Other")}).lng(), -1);
    EXPECT_EQ(Get(second, "gstrErrMsg").string(), "Unable to create database " + PathOf("People"));
    // The earlier record is still there, so the failed create changed nothing.
    EXPECT_EQ(ReadAll(Reopen("People")), (std::vector<std::string>{"K1" + kSep + "Bob"}));
}

TEST_F(PalmDatabaseTest, ReadGivesTheCurrentRecordAndReadNextStepsToTheEnd) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    for (const char* key : {"K1", "K2", "K3"}) ASSERT_EQ(Write(db, key + kSep + "x"), 0);
    Call(db, "CloseDatabase");
    com::ObjectRef again = Reopen("People");
    EXPECT_FALSE(Get(again, "gintEOF").boolean());
    EXPECT_EQ(Call(again, "Read").string(), "K1" + kSep + "x");
    EXPECT_EQ(Call(again, "Read").string(), "K1" + kSep + "x") << "Read does not move";
    const std::pair<const char*, int32_t> steps[] = {{"K2", 1}, {"K3", 2}};
    for (auto [key, index] : steps) {
        EXPECT_EQ(Call(again, "ReadNext").string(), key + kSep + "x");
        // glngCurrentIndex follows each ReadNext: 1 at K2 and 2 at K3, counting from K1 at 0.
        EXPECT_EQ(Get(again, "glngCurrentIndex").lng(), index);
        EXPECT_FALSE(Get(again, "gintEOF").boolean());
    }
    // The step past K3 returns empty text and sets EOF. Further Read and ReadNext calls keep
    // returning empty text without an error.
    EXPECT_EQ(Call(again, "ReadNext").string(), "");
    EXPECT_TRUE(Get(again, "gintEOF").boolean());
    EXPECT_EQ(Call(again, "Read").string(), "") << "past the end nothing is read";
    EXPECT_EQ(Call(again, "ReadNext").string(), "");
}

TEST_F(PalmDatabaseTest, OpeningAnotherDatabaseStartsItsOwnRead) {
    com::ObjectRef seed = NewDatabase("Old", "S:Name", false);
    ASSERT_EQ(Write(seed, "old"), 0);
    Call(seed, "CloseDatabase");
    // The seed variable takes a second object to make the New database, so both files exist before
    // reading starts.
    seed = NewDatabase("New", "S:Name", false);
    ASSERT_EQ(Write(seed, "new one"), 0);
    ASSERT_EQ(Write(seed, "new two"), 0);
    Call(seed, "CloseDatabase");

    com::ObjectRef db = Reopen("Old");
    EXPECT_EQ(ReadAll(db), std::vector<std::string>{"old"});
    ASSERT_TRUE(Get(db, "gintEOF").boolean());
    // Switching names on an object that is already at EOF, without closing it first.
    Put(db, "gStrDatabaseName", Variant(PathOf("New")));
    ASSERT_EQ(Call(db, "OpenDatabase").lng(), 0);
    // OpenDatabase resets EOF and the index to 0 for the new file, so ReadAll starts at its first
    // record.
    EXPECT_FALSE(Get(db, "gintEOF").boolean());
    EXPECT_EQ(Get(db, "glngCurrentIndex").lng(), 0);
    EXPECT_EQ(ReadAll(db), (std::vector<std::string>{"new one", "new two"}));
}

TEST_F(PalmDatabaseTest, AWriteTheStoreRefusesReturnsItsNumberAndStoresNothing) {
    com::ObjectRef db = NewDatabase("Prices", "S:Name+C:Amount", true);
    // "abc" in the C field is refused with 13 and a Type mismatch message.
    EXPECT_EQ(Write(db, "K1" + kSep + "bolt" + kSep + "abc"), 13);
    EXPECT_EQ(Get(db, "gstrErrMsg").string(), "Type mismatch");
    // A text holding a NUL byte is refused with 5.
    EXPECT_EQ(Write(db, "K2" + kSep + std::string("a\0b", 3) + kSep + "1"), 5)
        << "a text the record cannot hold";
    Call(db, "CloseDatabase");
    // Neither refused write left a record behind.
    EXPECT_TRUE(ReadAll(Reopen("Prices")).empty());
}

TEST_F(PalmDatabaseTest, DeletingAnotherDatabaseKeepsTheOpenOne) {
    com::ObjectRef other = NewDatabase("Other", "S:Name", false);
    Call(other, "CloseDatabase");
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    ASSERT_EQ(Write(db, "K1" + kSep + "Bob"), 0);
    // The name now points at Other while People stays open on the same object.
    Put(db, "gStrDatabaseName", Variant(PathOf("Other")));
    // Only Other.pdb is removed; writes after the delete still go to People.
    EXPECT_EQ(Call(db, "DeleteDatabase").lng(), 0);
    EXPECT_FALSE(fs::exists(PathOf("Other.pdb")));
    EXPECT_EQ(Write(db, "K2" + kSep + "Ann"), 0) << "People is still open";
    // Index 1 shows K2 was added after K1 in the still-open People file.
    EXPECT_EQ(Call(db, "ReadByIndex", {Variant(int32_t{1})}).string(), "K2" + kSep + "Ann");

    Put(db, "gStrDatabaseName", Variant(PathOf("People")));
    // Deleting the open database's own name closes it and removes its file, and still returns 0.
    EXPECT_EQ(Call(db, "DeleteDatabase").lng(), 0) << "the open one is closed to go";
    EXPECT_FALSE(fs::exists(PathOf("People.pdb")));
}

TEST_F(PalmDatabaseTest, OpeningAndDeletingReportMissingDatabases) {
    com::ObjectRef db = Create("Pellatonlib.clsPalmDatabase");
    // With no name set, OpenDatabase returns 0 and opens nothing, as the 1501 reads at the end
    // show.
    EXPECT_EQ(Call(db, "OpenDatabase").lng(), 0) << "no name: nothing to do";
    Put(db, "gStrDatabaseName", Variant(PathOf("Missing")));
    EXPECT_EQ(Call(db, "OpenDatabase").lng(), 1510);
    // A missing file gives 1510 on open but -1 on delete.
    EXPECT_EQ(Call(db, "DeleteDatabase").lng(), -1);
    // A name with an embedded NUL, one that climbs out of the scratch folder, and ".." alone are
    // refused by open, create and delete alike.
    for (const std::string& hostile :
         {PathOf("Bad") + std::string(1, '\0') + "name", PathOf("../outside"), PathOf("..")}) {
        Put(db, "gStrDatabaseName", Variant(hostile));
        EXPECT_EQ(Call(db, "OpenDatabase").lng(), 1510);
        Call(db, "SetDatabaseInfo", {Variant("Hrvl"), Variant("DATA"), Variant(hostile)});
        EXPECT_EQ(Call(db, "CreateDatabase", {Variant("S:A")}).lng(), -1);
        EXPECT_EQ(Call(db, "DeleteDatabase").lng(), -1);
    }
    // The "../outside" create made no file next to the scratch folder.
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside.pdb"));
    EXPECT_EQ(Call(db, "Read").string(), "1501") << "reading with no database open";
    EXPECT_EQ(Get(db, "gstrErrMsg").string(), "A database has not been assigned");
    EXPECT_EQ(Call(db, "ReadNext").string(), "1501");
    // ReadNext with nothing open still sets gintEOF, so a loop like ReadAll's ends instead of
    // spinning.
    EXPECT_TRUE(Get(db, "gintEOF").boolean()) << "a read loop over no database ends";
}

TEST_F(PalmDatabaseTest, ReadNextModifiedTakesChangedRecordsAndDeleteByKeyRemoves) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    for (const char* key : {"K1", "K2", "K3"})
        ASSERT_EQ(Write(db, std::string(key) + kSep + "x"), 0);
    Call(db, "CloseDatabase");

    com::ObjectRef again = Reopen("People");
    std::vector<std::string> modified;
    // Empty texts are skipped, and the loop ends on EOF. All three records come back because each
    // write through this class marks the record changed.
    while (true) {
        std::string record(Call(again, "ReadNextModified").string());
        if (!record.empty()) modified.push_back(record);
        if (Get(again, "gintEOF").boolean()) break;
    }
    EXPECT_EQ(modified.size(), 3u) << "every committed add sets the changed bit";

    // DeleteByKey returns a Long 0 both for a found key and for an absent one.
    Variant deleted = Call(again, "DeleteByKey", {Variant(int32_t{0}), Variant("K2")});
    EXPECT_EQ(deleted.type(), com::VarType::Long);
    EXPECT_EQ(deleted.lng(), 0);
    Variant absent = Call(again, "DeleteByKey", {Variant(int32_t{0}), Variant("absent")});
    EXPECT_EQ(absent.type(), com::VarType::Long);
    EXPECT_EQ(absent.lng(), 0) << "an absent key deletes nothing and is no error";
    Call(again, "CloseDatabase");
    // Only K2 is gone after reopening.
    EXPECT_EQ(ReadAll(Reopen("People")),
              (std::vector<std::string>{"K1" + kSep + "x", "K3" + kSep + "x"}));
}

TEST_F(PalmDatabaseTest, ReadNextModifiedTakesOnlyTheExactChangedAttribute) {
    // A database as another writer left it: records changed in category 1 (0x41), changed
    // (0x40) and unchanged (0x00).
    const codec::SchemaBlock schema =
        codec::MakeSchema("S:Name", true, "Marked", codec::Flavour::kDesktop).value();
    // The schema bytes go into the file as its app-info block, the way the class would have
    // written them.
    const codec::Bytes block = codec::BuildSchemaBlock(schema).value();
    std::vector<codec::Bytes> records;
    std::vector<pdb::PdbEntry> entries;
    const std::pair<const char*, uint8_t> marks[] = {{"K1", 0x41}, {"K2", 0x40}, {"K3", 0x00}};
    for (const auto& [key, attributes] : marks) {
        // Each text is encoded by the schema with separator 138, the same value the delimiter
        // property reports.
        records.push_back(codec::PvxToRecordBytes(std::string(key) + kSep + "x", schema,
                                                  codec::Flavour::kDesktop, 138)
                              .value());
    }
    for (size_t i = 0; i < records.size(); ++i) {
        // Each entry takes its attribute byte from marks, then i + 1 as its second field (1, 2 and
        // 3), then two zeros and the encoded bytes.
        entries.push_back({marks[i].second, static_cast<uint32_t>(i + 1), 0, 0, records[i]});
    }
    pdb::PdbHeader header;
    header.name = "Marked";
    header.type = 0x44415441;     // DATA
    header.creator = 0x4872766C;  // Hrvl
    // uniqueIdSeed 4 is above the three values 1 to 3 given to the entries.
    header.uniqueIdSeed = 4;
    const codec::Bytes file = pdb::WritePdb(header, block, {}, entries).value();
    // The raw bytes are written to Marked.pdb, which Reopen("Marked") then opens like any database
    // made by the class.
    std::ofstream(PathOf("Marked.pdb"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    com::ObjectRef db = Reopen("Marked");
    std::vector<std::string> taken;
    // The guard caps the loop at ten calls in case EOF never turns true.
    for (int guard = 0; guard < 10 && !Get(db, "gintEOF").boolean(); ++guard) {
        std::string record(Call(db, "ReadNextModified").string());
        if (!record.empty()) taken.push_back(record);
    }
    // Only the entry whose attribute byte equals 0x40 is taken; 0x41 also carries that bit and is
    // still skipped.
    EXPECT_EQ(taken, (std::vector<std::string>{"K2" + kSep + "x"}));
}

TEST_F(PalmDatabaseTest, LateBindingRefusesBadCallsWithoutHarm) {
    com::ObjectRef db = NewDatabase("People", "S:Name", true);
    ASSERT_EQ(Write(db, "K1" + kSep + "Bob"), 0);
    // An unknown member gives 438, and a wrong argument count, whether too few or too many, gives
    // 450.
    EXPECT_EQ(db.Call("NoSuchMember", {}).error().number, 438);
    EXPECT_EQ(db.Call("ReadByIndex", {}).error().number, 450);
    EXPECT_EQ(db.Call("ReadByIndex", {Variant(int32_t{0}), Variant(int32_t{1})}).error().number,
              450);
    // Text that is not numeric, passed for the index, gives 13.
    EXPECT_EQ(db.Call("ReadByIndex", {Variant("abc")}).error().number, 13);
    EXPECT_EQ(std::string(Call(db, "readbyindex", {Variant("0")}).string()), "K1" + kSep + "Bob")
        << "names ignore case and numeric text converts";
}

TEST_F(PalmDatabaseTest, DeclarationClassesAreCreatableAndHoldNoBehaviour) {
    com::ObjectRef adapter = Create("Pellatonlib.clsAdapter");
    // clsAdapter answers OpenDatabase with 0 and ReadNext with empty text, without any database
    // behind it.
    EXPECT_EQ(Call(adapter, "OpenDatabase").lng(), 0);
    EXPECT_EQ(Call(adapter, "ReadNext").string(), "");
    com::ObjectRef connection = Create("Pellatonlib.clsPalmConnection");
    Put(connection, "gstrErrMsg", Variant("kept"));
    EXPECT_EQ(Get(connection, "gstrErrMsg").string(), "kept");
    // clsPalmConnection keeps a property value but has no OpenDatabase member, so the call gives
    // 438.
    EXPECT_EQ(connection.Call("OpenDatabase", {}).error().number, 438);
}

}  // namespace
}  // namespace horavel::pellaton::testing
