// What Brasmere.clsPalmRecordAdapter tells about the HotSync besides records: the users, the
// install queue, the conduits, application preferences with the device identifier kept among
// them, and the library itself.

#include <gtest/gtest.h>

#include "brasmere_fixture.h"
#include "horavel/syncsuite/conduits.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/errors.h"
#include "horavel/syncsuite/preferences.h"

namespace horavel::brasmere::testing {
namespace {

class DesktopServicesTest : public BrasmereTest {
  protected:
    // DesktopServicesTest wraps the two device-identifier calls so each test reads and writes the
    // preference with the same fixed arguments.
    static std::string ReadId(const com::ObjectRef& adapter, const std::string& creator,
                              int32_t id) {
        // Asks only the saved preferences (the true argument) for the identifier under creator and
        // id, and returns the call's string as it is, so a failure comes back as its error number
        // in text, as in the damaged-preference test where it equals kErrorDamaged's digits.
        return std::string(Call(adapter, "ReadQRIDeviceID",
                                {Variant(creator), Variant(id), Variant(true), Variant(int16_t{1})})
                               .string());
    }
    static void WriteId(const com::ObjectRef& adapter, const std::string& creator, int32_t id,
                        bool backup, const std::string& deviceId) {
        // The int16 argument 3 becomes the stored preference's version, read back as 3 further
        // down; backup false keeps the preference out of the saved database that ReadId searches.
        Call(adapter, "WriteQRIDeviceID",
             {Variant(creator), Variant(id), Variant(backup), Variant(int16_t{3}),
              Variant(deviceId)});
        // Checked after every write, so a refused write fails the test here rather than showing up
        // later as an empty read.
        EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "");
    }
};

TEST_F(DesktopServicesTest, UsersComeInTheOrderOfTheUserList) {
    // Users are added out of id order, 12 before 3, so the sorted order asserted below can only
    // come from the adapter.
    ASSERT_TRUE(syncsuite::AddHotSyncUser(device_, {12, "Lee Ortega"}).ok());
    ASSERT_TRUE(syncsuite::AddHotSyncUser(device_, {3, "Ann Moss"}).ok());
    // Neither folder counts as a user: the lists below still hold three entries and no id 7
    // appears twice.
    fs::create_directories(device_ / "users" / "007");  // not an id in canonical form
    fs::create_directories(device_ / "users" / "notes");

    com::ObjectRef adapter = Adapter();
    // Names follow the same order as the ids on the next line, ascending by id: 3, then the
    // fixture's own user 7, then 12.
    EXPECT_EQ(Call(adapter, "GetUserNames").string(),
              "Ann Moss" + kSep + "Dana Whitfield" + kSep + "Lee Ortega");
    EXPECT_EQ(Call(adapter, "GetUserIDs").string(), "3" + kSep + "7" + kSep + "12");
    EXPECT_EQ(Call(adapter, "GetUserCount").lng(), 3);
    // The delimiter is a property of the object, so every later list call on it uses the new byte.
    Put(adapter, "gbytPvxDelimiter", Variant(uint8_t{'|'}));
    EXPECT_EQ(Call(adapter, "GetUserIDs").string(), "3|7|12");

    // GetUserPath answers with the folder of the current HotSync user, 7, and leaves
    // gstrDatabaseName at the fixture's "test".
    EXPECT_EQ(Call(adapter, "GetUserPath").string(), (device_ / "users" / "7").string());
    EXPECT_EQ(Get(adapter, "gstrDatabaseName").string(), "test");

    fs::create_directories(device_ / "users" / "20");  // a user folder without its name
    // One numeric folder without a name in the user list makes the whole list damaged: the count
    // answers kErrorDamaged rather than 3 or 4.
    EXPECT_EQ(Call(adapter, "GetUserCount").lng(), syncsuite::kErrorDamaged);
}

TEST_F(DesktopServicesTest, WithoutAHotSyncUserThereIsNoUserPath) {
    // The HotSync stays running but has no current user.
    fs::remove(device_ / "hotsync-user");
    com::ObjectRef adapter = Adapter();
    // With gboolDebug off, the error number is the string result and the description goes to
    // gstrErrMsg.
    EXPECT_EQ(Call(adapter, "GetUserPath").string(), std::to_string(syncsuite::kErrorNotFound));
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("no HotSync user"), std::string::npos);
    // The failed lookup must not create a folder for user 0.
    EXPECT_FALSE(fs::exists(device_ / "users" / "0"));
    Put(adapter, "gboolDebug", Variant(true));
    // adapter.Call hands back the raised error, so its number can be checked; with gboolDebug on
    // the same failure raises instead of returning.
    auto raised = adapter.Call("GetUserPath", {});
    ASSERT_FALSE(raised.ok());
    EXPECT_EQ(raised.error().number, syncsuite::kErrorNotFound);
}

TEST_F(DesktopServicesTest, InstallQueueListsTheUsersQueuedFiles) {
    ASSERT_TRUE(syncsuite::AddHotSyncUser(device_, {3, "Ann Moss"}).ok());
    WriteFile(device_ / "users" / "7" / "install" / "Timesheet.prc", "app");
    WriteFile(device_ / "users" / "7" / "install" / "Customers-Hrvl.pdb", "data");
    // A temporary file still being written is left out of the queue, so the count is 2, not 3.
    WriteFile(device_ / "users" / "7" / "install" / ".Half.pdb.tmp", "being written");
    // User 3's queued file must not appear in user 7's list.
    WriteFile(device_ / "users" / "3" / "install" / "Other.prc", "another user's");

    com::ObjectRef adapter = Adapter();
    // The answer is the file count followed by the names sorted by name, Customers-Hrvl.pdb before
    // Timesheet.prc.
    EXPECT_EQ(Call(adapter, "GetInstallQueueList", {Variant("Dana Whitfield")}).string(),
              "2" + kSep + "Customers-Hrvl.pdb" + kSep + "Timesheet.prc");
    EXPECT_EQ(Call(adapter, "GetInstallQueueList", {Variant("Ann Moss")}).string(),
              "1" + kSep + "Other.prc");

    ASSERT_TRUE(syncsuite::AddHotSyncUser(device_, {9, "Sam Empty"}).ok());
    // A user with nothing queued answers count 0 and a trailing separator, an empty name list.
    EXPECT_EQ(Call(adapter, "GetInstallQueueList", {Variant("Sam Empty")}).string(), "0" + kSep);

    // An unknown name, a path-like name and the empty name each answer kErrorNotFound; "../7" must
    // not lead into user 7's folder.
    for (const char* stranger : {"Nobody", "../7", ""}) {
        EXPECT_EQ(Call(adapter, "GetInstallQueueList", {Variant(stranger)}).string(),
                  std::to_string(syncsuite::kErrorNotFound))
            << stranger;
    }
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("no HotSync user"), std::string::npos);
}

TEST_F(DesktopServicesTest, ConduitsAreFoundByCreator) {
    // Nine fields in the order GetConduitInfo returns them; the last, 2, is the priority.
    syncsuite::ConduitInfo info{"Hrvl",         "libhoravel-conduit.so", "Horavel",
                                "entries.txt",  "Entries-Hrvl",          "Dana Whitfield",
                                "Time Entries", "Entries to the office", 2};
    ASSERT_TRUE(syncsuite::RegisterConduit(device_, info).ok());
    // A registration another tool wrote: unknown keys ignored, no priority.
    WriteFile(device_ / "conduits" / "memo.conduit", "CreatorID=memo\nTitle=Memos\nColour=red\n");

    com::ObjectRef adapter = Adapter();
    // 1 means registered and -1 not registered.
    EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant("Hrvl")}).integer(), 1);
    EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant("Nope")}).integer(), -1);
    EXPECT_EQ(Call(adapter, "GetConduitInfo", {Variant("Hrvl")}).string(),
              "Hrvl" + kSep + "libhoravel-conduit.so" + kSep + "Horavel" + kSep + "entries.txt" +
                  kSep + "Entries-Hrvl" + kSep + "Dana Whitfield" + kSep + "Time Entries" + kSep +
                  "Entries to the office" + kSep + "2");
    // Fields the memo file does not carry come back empty, the priority too, so only creator and
    // title are filled between eight separators.
    EXPECT_EQ(Call(adapter, "GetConduitInfo", {Variant("memo")}).string(),
              "memo" + kSep + kSep + kSep + kSep + kSep + kSep + "Memos" + kSep + kSep);
    // A conduit that is not registered gives an empty string, not an error number.
    EXPECT_EQ(Call(adapter, "GetConduitInfo", {Variant("Nope")}).string(), "");
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "") << "a missing conduit is no error";

    // A registration that is not text counts as none; a creator outside the folder is none.
    WriteFile(device_ / "conduits" / "bin0.conduit", std::string("Title=x\0y", 9));
    // A registration file outside the conduits folder, which the creator "../x" must not reach.
    WriteFile(device_ / "x.conduit", "CreatorID=x\n");
    for (const char* creator : {"bin0", "../x"}) {
        EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant(creator)}).integer(), -1);
        EXPECT_EQ(Call(adapter, "GetConduitInfo", {Variant(creator)}).string(), "");
    }
    // A creator that is not four characters is an error of its own, told apart from "not
    // registered" by the low 16 bits of its number.
    EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant("Horavel")}).integer(),
              syncsuite::kErrorInvalidArgument & 0xFFFF);
    // The failure also leaves a description naming the four-character rule.
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("four characters"), std::string::npos);
    // GetConduitInfo raises this error with gboolDebug at its default, off, while
    // IsConduitRegistered returned it; the raised number is the full one, not its low 16 bits.
    auto raised = adapter.Call("GetConduitInfo", {Variant("Horavel")});
    ASSERT_FALSE(raised.ok());
    EXPECT_EQ(raised.error().number, syncsuite::kErrorInvalidArgument);
}

// -1 means "not registered" and nothing else: every other failure answers with a number of
// its own, the Sync Suite's by its low 16 bits.
TEST_F(DesktopServicesTest, IsConduitRegisteredKeepsMinusOneForNotRegistered) {
    // Registers Hrvl with only creator and library filled.
    ASSERT_TRUE(
        syncsuite::RegisterConduit(device_, {"Hrvl", "c.so", "", "", "", "", "", "", {}}).ok());
    // A folder named like a registration cannot be read as one and counts as not registered.
    fs::create_directories(device_ / "conduits" / "dir1.conduit");  // a folder in the way
    struct Case {
        const char* what;
        std::string creator;
        bool inHotSync;
        int16_t expected;
    };
    // The last case ends the HotSync, so it must stay last or the cases after it would run outside
    // a HotSync.
    const Case cases[] = {
        {"registered", "Hrvl", true, 1},
        {"not registered", "Nope", true, -1},
        {"unreadable registration", "dir1", true, -1},
        {"three characters", "Hrv", true, 0x2002},
        {"empty", "", true, 0x2002},
        {"outside a HotSync", "Hrvl", false, 0x2001},
    };
    // The HotSync state is set before each fresh adapter is made, so each object sees the state
    // its case needs.
    for (const Case& c : cases) {
        if (c.inHotSync) {
            StartHotSync();
        } else {
            EndHotSync();
        }
        com::ObjectRef adapter = Adapter();
        EXPECT_EQ(Call(adapter, "IsConduitRegistered", {Variant(c.creator)}).integer(), c.expected)
            << c.what;
        // Only the answers 1 and -1 leave gstrErrMsg empty; every other value must come with a
        // description.
        EXPECT_EQ(Get(adapter, "gstrErrMsg").string().empty(), c.expected == 1 || c.expected == -1)
            << c.what << ": only a failure leaves a description";
    }
    // Leaves the test with a HotSync running again, as it began.
    StartHotSync();
}

TEST_F(DesktopServicesTest, ADeviceIdIsWrittenOnlyUnderAFourCharacterCreator) {
    com::ObjectRef adapter = Adapter();
    // Empty, three and five characters: each is refused rather than packed into a creator.
    for (const char* creator : {"", "Hrv", "Hrvl2"}) {
        // Cleared each time so a message from an earlier creator cannot satisfy the check.
        Put(adapter, "gstrErrMsg", Variant(""));
        Call(adapter, "WriteQRIDeviceID",
             {Variant(creator), Variant(int32_t{5}), Variant(true), Variant(int16_t{1}),
              Variant("QRI-1")});
        EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("four characters"), std::string::npos)
            << "\"" << creator << "\" is refused, not packed to 0";
    }
    // The preference database may have been made on the way; no preference is in it.
    auto saved = syncsuite::OpenResourceDatabase(syncsuite::kSavedPreferences, 128);
    // A database that was never made counts as 0 resources; either way none may be in it.
    EXPECT_EQ(saved.ok() ? saved.value().ResourceCount().value() : 0, 0) << "nothing written";
}

TEST_F(DesktopServicesTest, TheDeviceIdIsReadBackFromTheSavedPreferences) {
    com::ObjectRef adapter = Adapter();
    // Before anything is written the read answers an empty string and leaves no description.
    EXPECT_EQ(ReadId(adapter, "Hrvl", 5), "") << "no preference database yet";
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "");

    WriteId(adapter, "Hrvl", 5, true, "QRI-0042");
    EXPECT_EQ(ReadId(adapter, "Hrvl", 5), "QRI-0042");
    // Both the id and the creator must match, as the next line shows for the creator.
    EXPECT_EQ(ReadId(adapter, "Hrvl", 6), "") << "an id not stored";
    EXPECT_EQ(ReadId(adapter, "Othr", 5), "") << "another application's preference";
    EXPECT_EQ(Get(adapter, "gstrErrMsg").string(), "");

    // Another creator's preference under the same id is written first, so the Hrvl rewrite must
    // replace only its own entry.
    WriteId(adapter, "Othr", 5, true, "theirs");
    WriteId(adapter, "Hrvl", 5, true, "QRI-0043");
    EXPECT_EQ(ReadId(adapter, "Hrvl", 5), "QRI-0043") << "replaced, not added";
    // Written with backup false, so it lands outside the saved preferences ReadId searches.
    WriteId(adapter, "Hrvl", 8, false, "unsaved");
    EXPECT_EQ(ReadId(adapter, "Hrvl", 8), "") << "only saved preferences are searched";

    // The preference is version, then the identifier's bytes with their 0.
    auto stored = syncsuite::ReadAppPreference("Hrvl", 5, true);
    ASSERT_TRUE(stored.ok());
    // The version is WriteId's int16 argument, 3.
    EXPECT_EQ(stored.value().version, 3);
    // Nine bytes: the eight characters of QRI-0043 and the terminating 0.
    EXPECT_EQ(stored.value().data, (codec::Bytes{'Q', 'R', 'I', '-', '0', '0', '4', '3', 0}));

    // Sets the creator to Hrvl, under which the raw read below finds the unsaved id 8.
    Call(adapter, "SetDatabaseInfo",
         {Variant("Hrvl"), Variant("DATA"), Variant("x"), Variant(int32_t{0})});
    // Raw bytes come back as decimal numbers joined by the separator: 117 110 115 97 118 101 100
    // are the characters of "unsaved", then its 0.
    EXPECT_EQ(Call(adapter, "GetRawAppPreferences",
                   {Variant(int32_t{8}), Variant(false), Variant(int16_t{3})})
                  .string(),
              "117" + kSep + "110" + kSep + "115" + kSep + "97" + kSep + "118" + kSep + "101" +
                  kSep + "100" + kSep + "0");
    // Id 9 was never written among the saved preferences, so the answer is kErrorNotFound as text.
    EXPECT_EQ(Call(adapter, "GetRawAppPreferences",
                   {Variant(int32_t{9}), Variant(true), Variant(int16_t{3})})
                  .string(),
              std::to_string(syncsuite::kErrorNotFound));
}

TEST_F(DesktopServicesTest, DamagedPreferencesGiveClearErrors) {
    // The saved-preference database is made by hand so that an entry the adapter would never write
    // can be stored in it.
    auto saved = syncsuite::CreateResourceDatabase(
        {std::string(syncsuite::kSavedPreferences), "Syst", "Pref", 0, 0, 0}, 192);
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(saved.value().Write("Hrvl", 5, codec::Bytes{0x01}).ok());  // shorter than 2 bytes

    com::ObjectRef adapter = Adapter();
    // A one-byte entry has no room for the version, so the read answers kErrorDamaged and the
    // message says the data is shorter.
    EXPECT_EQ(ReadId(adapter, "Hrvl", 5), std::to_string(syncsuite::kErrorDamaged));
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("shorter"), std::string::npos);
    // A resource id of 70000 is refused with a message about the resource id; WriteQRIDeviceID
    // returns nothing, so its failure shows only in gstrErrMsg.
    EXPECT_EQ(Call(adapter, "WriteQRIDeviceID",
                   {Variant("Hrvl"), Variant(int32_t{70000}), Variant(true), Variant(int16_t{1}),
                    Variant("D")})
                  .IsEmpty(),
              true);
    EXPECT_NE(Get(adapter, "gstrErrMsg").string().find("resource id"), std::string::npos);

    // Resources whose data runs past the end of the file.
    const fs::path file = syncsuite::DeviceLayout(device_).DatabaseFile(
        syncsuite::EscapeDatabaseName("Saved Preferences"), syncsuite::DatabaseKind::kResources);
    // Cutting a single byte is enough for the read to report damage instead of returning short
    // data.
    fs::resize_file(file, fs::file_size(file) - 1);
    EXPECT_EQ(ReadId(adapter, "Hrvl", 5), std::to_string(syncsuite::kErrorDamaged));
    EXPECT_NE(Get(adapter, "gstrErrMsg").string(), "");
}

TEST_F(DesktopServicesTest, TheLibraryTellsItsVersionAndFolder) {
    com::ObjectRef adapter = Adapter();
    // The same string LibraryVersion gives in rapi_connect_test.
    EXPECT_EQ(Call(adapter, "GetVersion").string(), "4.00.12");
    // GetDLLPath is the folder of the loaded library, compared after fs::canonical resolves links
    // in BRASMERE_PATH.
    EXPECT_EQ(Call(adapter, "GetDLLPath").string(),
              fs::canonical(BRASMERE_PATH).parent_path().string());
}

}  // namespace
}  // namespace horavel::brasmere::testing
