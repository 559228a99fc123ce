/*
 * Exercises the database manager's open, create and delete functions on the scratch device that
 * DeviceTest provides. The tests pin the error numbers callers see and the arguments creation
 * refuses. They also check that one name serves one database of either kind and that hostile names
 * stay inside the device folder. The rest cover deletion stopping adapters still open on the file,
 * and exclusive opens shutting out others.
 */
#include "horavel/syncsuite/database_manager.h"

#include <gtest/gtest.h>

#include "device_fixture.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

class DatabaseManagerTest : public testing::DeviceTest {};

TEST_F(DatabaseManagerTest, AMissingDatabaseIs0x80042010) {
    // The signed and unsigned checks test the same 32-bit value seen two ways.
    EXPECT_EQ(kErrorNotFound, -2147213296);
    EXPECT_EQ(static_cast<uint32_t>(kErrorNotFound), 0x80042010u);
    EXPECT_EQ(ErrorNumber(OpenRecordDatabase("Missing", open_mode::kReadWrite)), kErrorNotFound);
    EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Missing", open_mode::kRead)), kErrorNotFound);
    EXPECT_EQ(ErrorNumber(DeleteDatabase("Missing")), kErrorNotFound);
    auto error = OpenRecordDatabase("Missing", open_mode::kRead);
    // Errors carry a source and a description that names the database.
    EXPECT_EQ(error.error().source, "PDDirect");
    EXPECT_NE(error.error().description.find("Missing"), std::string::npos);
}

TEST_F(DatabaseManagerTest, CreatingRefusesWhatTheHandheldCannotHold) {
    const std::string longest(31, 'x');
    struct Case {
        const char* what;
        NewDatabase database;
        int32_t mode;
    };
    // In these cases the NewDatabase fields are, by position, name, creator, type, then the
    // attribute word, version and card; each case breaks one rule.
    const Case cases[] = {
        {"empty name", {"", "Hrvl", "DATA"}, 192},
        {"32-byte name", {longest + "x", "Hrvl", "DATA"}, 192},
        {"32 characters of one byte each",
         {std::string(16, 'x') + "éééééééééééééééé", "Hrvl", "DATA"},
         192},
        {"NUL in the name", {std::string("a\0b", 3), "Hrvl", "DATA"}, 192},
        {"three-letter creator", {"A", "Hrv", "DATA"}, 192},
        {"empty type", {"A", "Hrvl", ""}, 192},
        {"five-letter type", {"A", "Hrvl", "DATAS"}, 192},
        {"second card", {"A", "Hrvl", "DATA", 0, 0, 1}, 192},
        {"version above 16 bits", {"A", "Hrvl", "DATA", 0, 0x10000}, 192},
        {"negative attribute word", {"A", "Hrvl", "DATA", -1}, 192},
        {"resource attribute", {"A", "Hrvl", "DATA", 0x0001}, 192},
        {"mode 0", {"A", "Hrvl", "DATA"}, 0},
        {"exclusive alone", {"A", "Hrvl", "DATA"}, open_mode::kExclusive},
        {"unknown mode bit", {"A", "Hrvl", "DATA"}, 0x180},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorNumber(CreateRecordDatabase(c.database, c.mode)), kErrorInvalidArgument)
            << c.what;
    }
    // Most refused cases use the name A, so no file by that name may appear.
    EXPECT_FALSE(std::filesystem::exists(Layout().DatabasesFolder() / "A.pdb"));
    // A name of 31 one-byte characters is the longest accepted.
    EXPECT_TRUE(CreateRecordDatabase({longest, "Hrvl", "DATA"}, 192).ok());
    // 15 'x' plus 16 'é' is 31 code-page characters and passes, while the 16-plus-16 case above
    // was refused; counted as UTF-8 bytes, both would be well over 31.
    EXPECT_TRUE(
        CreateRecordDatabase({std::string(15, 'x') + "éééééééééééééééé", "Hrvl", "DATA"}, 192)
            .ok());
    EXPECT_TRUE(CreateRecordDatabase({"Codes", "Š€ab", "DATA"}, 192).ok())
        << "a code is four characters of the code page, not four bytes of UTF-8";
}

TEST_F(DatabaseManagerTest, ANameIsTakenOnceWhateverTheKind) {
    ASSERT_TRUE(CreateRecordDatabase({"Taken", "Hrvl", "DATA"}, 192).ok());
    EXPECT_EQ(ErrorNumber(CreateRecordDatabase({"Taken", "Hrvl", "DATA"}, 192)),
              kErrorAlreadyExists);
    EXPECT_EQ(ErrorNumber(CreateResourceDatabase({"Taken", "Hrvl", "DATA"}, 192)),
              kErrorAlreadyExists);
    // Opening a name with the other kind's opener gives kErrorWrongKind, not kErrorNotFound.
    EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Taken", open_mode::kRead)), kErrorWrongKind);
    ASSERT_TRUE(CreateResourceDatabase({"Prefs", "psys", "sprf"}, 192).ok());
    EXPECT_EQ(ErrorNumber(OpenRecordDatabase("Prefs", open_mode::kRead)), kErrorWrongKind);
    EXPECT_TRUE(OpenRecordDatabase("Taken", open_mode::kRead).ok());
    EXPECT_EQ(ErrorNumber(OpenRecordDatabase("taken", open_mode::kRead)), kErrorNotFound)
        << "names are compared exactly";
}

TEST_F(DatabaseManagerTest, HostileNamesMakeDatabasesInsideTheDeviceFolderOnly) {
    // The names include path separators, dot names, percent escapes and names matching the
    // device's own lock entries.
    const std::vector<std::string> names = {"/",      "..",      ".",     "../../escape",
                                            "a/../b", "a\\b",    ".tmp",  "%41",
                                            " x ",    "..%2F..", "locks", "device.lock"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto created = CreateRecordDatabase({name, "Hrvl", "DATA"}, open_mode::kReadWrite);
        ASSERT_TRUE(created.ok()) << created.error().description;
        uint32_t id = 0;
        // Each name is written as its own record, so the read below shows the databases did not
        // collide.
        ASSERT_TRUE(created.value().Write(id, 0, 0, BytesOf(name)).ok());
        auto reopened = OpenRecordDatabase(name, open_mode::kRead);
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(reopened.value().ReadByUniqueId(id).value().data, BytesOf(name));
        EXPECT_EQ(reopened.value().Info().value().name, name);
    }
    size_t databases = 0;
    // Every path under the device must lie in databases, locks or device.lock, and exactly one
    // .pdb file per name must exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device_)) {
        const auto relative = std::filesystem::relative(entry.path(), device_);
        const std::string top = relative.begin()->string();
        EXPECT_TRUE(top == "databases" || top == "locks" || top == "device.lock") << relative;
        if (entry.path().extension() == ".pdb") ++databases;
    }
    EXPECT_EQ(databases, names.size());
    // The name ../../escape must not have produced a file beside the device folder.
    EXPECT_FALSE(std::filesystem::exists(device_.parent_path() / "escape.pdb"));
    for (const std::string& name : names) EXPECT_TRUE(DeleteDatabase(name).ok()) << name;
}

TEST_F(DatabaseManagerTest, DeletingRemovesTheFileAndStopsAdaptersStillOpenOnIt) {
    auto database = CreateRecordDatabase({"Gone", "Hrvl", "DATA"}, open_mode::kReadWrite);
    ASSERT_TRUE(database.ok());
    uint32_t id = 0;
    ASSERT_TRUE(database.value().Write(id, 0, 0, BytesOf("x")).ok());
    ASSERT_TRUE(DeleteDatabase("Gone").ok());
    EXPECT_FALSE(std::filesystem::exists(FileOf("Gone")));
    // After the delete, every call on the still-open adapter reports kErrorNotFound, and the write
    // must not recreate the file.
    EXPECT_EQ(ErrorNumber(database.value().ReadNextModified()), kErrorNotFound);
    EXPECT_EQ(ErrorNumber(database.value().Remove(id)), kErrorNotFound);
    EXPECT_EQ(ErrorNumber(database.value().Write(id, 0, 0, BytesOf("y"))), kErrorNotFound);
    EXPECT_FALSE(std::filesystem::exists(FileOf("Gone"))) << "a write does not bring it back";
    EXPECT_EQ(ErrorNumber(DeleteDatabase("Gone")), kErrorNotFound);
}

TEST_F(DatabaseManagerTest, AnExclusiveOpenerKeepsEveryoneElseOut) {
    ASSERT_TRUE(CreateResourceDatabase({"Saved Preferences", "psys", "sprf"}, 192).ok());
    {
        auto exclusive = OpenResourceDatabase("Saved Preferences",
                                              open_mode::kReadWrite | open_mode::kExclusive);
        ASSERT_TRUE(exclusive.ok());
        // While an exclusive adapter is open, both a shared open and a delete are refused with
        // kErrorDatabaseInUse.
        EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Saved Preferences", open_mode::kRead)),
                  kErrorDatabaseInUse);
        EXPECT_EQ(ErrorNumber(DeleteDatabase("Saved Preferences")), kErrorDatabaseInUse);
    }
    {
        auto shared = OpenResourceDatabase("Saved Preferences", open_mode::kRead);
        ASSERT_TRUE(shared.ok());
        // Shared opens can coexist, but an exclusive open is refused while any shared one is open.
        EXPECT_TRUE(OpenResourceDatabase("Saved Preferences", open_mode::kRead).ok());
        EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Saved Preferences",
                                                   open_mode::kRead | open_mode::kExclusive)),
                  kErrorDatabaseInUse);
    }
    EXPECT_TRUE(DeleteDatabase("Saved Preferences").ok());
}

}  // namespace
}  // namespace horavel::syncsuite
