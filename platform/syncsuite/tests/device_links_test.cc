// Symbolic links planted in the device folder, against real files: a link is never followed,
// neither to read nor to write, and a device file that is a link gives a clear error. Nothing
// outside the device folder is read, created or changed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "device_fixture.h"
#include "horavel/syncsuite/conduits.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/preferences.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::syncsuite {
namespace {

namespace fs = std::filesystem;
using testing::BytesOf;
using testing::ErrorNumber;

// A result's success or error, for cases that compare only that.
template <typename R>
Status StatusOf(const R& result) {
    // Keeping only ok or the error lets cases whose results carry different value types share one
    // std::function<Status()> signature.
    return result.ok() ? Status::Ok() : Status(result.error());
}

// Adds to each DeviceTest a temporary folder outside the device that holds one known file, the
// secret, so that a followed link shows up as a changed secret or a new entry there.
class DeviceLinksTest : public testing::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // mkdtemp fills in the X's in place and creates the folder, so the pattern string must be
        // writable and its result checked before it is used.
        std::string pattern = (fs::temp_directory_path() / "hv-outside-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        outside_ = pattern;
        WriteFile(Secret(), kSecret);
    }
    void TearDown() override {
        // Removes the outside folder with anything a test copied or planted in it, before the
        // device folder goes.
        fs::remove_all(outside_);
        DeviceTest::TearDown();
    }

    fs::path Secret() const { return outside_ / "secret"; }
    // A link at `link` to `target`, with the folders it sits in.
    static void Plant(const fs::path& link, const fs::path& target) {
        fs::create_directories(link.parent_path());
        // create_symlink fails when the link path already exists, so whatever stands there is
        // removed first; Plant can thus replace a real device file with a link.
        fs::remove(link);
        fs::create_symlink(target, link);
    }
    // Nothing outside the device folder changed or appeared.
    void ExpectOutsideUntouched() const {
        EXPECT_EQ(ReadFile(Secret()), kSecret);
        size_t files = 0;
        // SetUp leaves only the secret in the outside folder, so a count above one means something
        // was created by following a link.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside_)) ++files;
        EXPECT_EQ(files, 1u) << "nothing created outside the device folder";
    }
    // Every refusal must carry the given error number, kErrorDamaged unless a case says otherwise,
    // and a description that names the symbolic link.
    static void ExpectLinkRefused(int32_t number, const std::string& description,
                                  int32_t expected = kErrorDamaged) {
        EXPECT_EQ(number, expected);
        EXPECT_NE(description.find("symbolic link"), std::string::npos) << description;
    }

    const codec::Bytes kSecret = BytesOf("root:x:0:0:root:/root:/bin/sh\nsecond line\n");
    fs::path outside_;
};

// For each kind of write, the temporary file the write goes through is first planted as a link to
// the secret. The write must still succeed and put a regular file in place of the device file. It
// must leave no temporary behind and the secret unchanged.
TEST_F(DeviceLinksTest, AStaleTemporaryLinkIsReplacedNeverWrittenThrough) {
    ASSERT_TRUE(CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192).ok());
    struct Case {
        const char* what;
        fs::path temp;
        std::function<Status()> write;
        fs::path written;
    };
    // The preferences database name is passed through EscapeDatabaseName because TempFile takes
    // escaped names, and this one has a space.
    const Case cases[] = {
        {"a record written", Layout().TempFile("Notes", DatabaseKind::kRecords),
         [] {
             uint32_t id = 0;
             // Id 0 asks for a new record; the adapter exists only for this one write.
             return OpenRecordDatabase("Notes", 192).value().Write(id, 0, 0, BytesOf("kept"));
         },
         FileOf("Notes")},
        {"a database created", Layout().TempFile("New", DatabaseKind::kRecords),
         [] {
             return StatusOf(CreateRecordDatabase({"New", "Hrvl", "DATA"}, 192));
         },
         FileOf("New")},
        {"a preference written",
         Layout().TempFile(EscapeDatabaseName("Saved Preferences"), DatabaseKind::kResources),
         [] { return WriteAppPreference("Hrvl", 1, true, 1, BytesOf("id")); },
         FileOf("Saved Preferences", DatabaseKind::kResources)},
        {"a user named", device_ / "users" / "7" / ".name.tmp",
         [this] {
             return WriteHotSyncUser(device_, {7, "Dana"});
         },
         device_ / "users" / "7" / "name"},
        {"a conduit registered", Layout().ConduitsFolder() / ".Hrvl.conduit.tmp",
         [this] {
             return RegisterConduit(device_, {"Hrvl", "c.so", "", "", "", "", "", "", {}});
         },
         Layout().ConduitFile("Hrvl")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plant creates any missing folder on the temporary's path, so the link can sit where no
        // write has made a folder yet.
        Plant(c.temp, Secret());
        const Status status = c.write();
        EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().description);
        ExpectOutsideUntouched();
        EXPECT_FALSE(fs::is_symlink(c.written)) << "the file is the device's own";
        EXPECT_TRUE(fs::is_regular_file(c.written));
        // symlink_status is used because exists follows links and would report false for a
        // dangling one; the temporary, link included, must be gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.temp))) << "no temporary left";
    }
    // The writes must also have taken effect: the record from the first case and the user from the
    // fourth are read back.
    auto notes = OpenRecordDatabase("Notes", open_mode::kRead);
    ASSERT_TRUE(notes.ok());
    EXPECT_EQ(notes.value().ReadByIndex(0).value().data, BytesOf("kept"));
    EXPECT_EQ(CurrentHotSyncUser().value().name, "Dana");
}

TEST_F(DeviceLinksTest, ADatabaseFileThatIsALinkIsRefused) {
    // A good database outside, so that only the link can be what refuses it.
    ASSERT_TRUE(CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192).ok());
    fs::copy_file(FileOf("Notes"), outside_ / "Notes.pdb");
    const codec::Bytes outsideDatabase = ReadFile(outside_ / "Notes.pdb");
    fs::remove(FileOf("Notes"));
    Plant(FileOf("Notes"), outside_ / "Notes.pdb");

    auto opened = OpenRecordDatabase("Notes", 192);
    ASSERT_FALSE(opened.ok());
    ExpectLinkRefused(opened.error().number, opened.error().description);
    // Creating a database under a name whose file is a link is refused too, rather than replacing
    // the link with a new file.
    auto created = CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192);
    ASSERT_FALSE(created.ok());
    ExpectLinkRefused(created.error().number, created.error().description);
    // A link that leads nowhere is refused as well, not taken for a free name.
    Plant(FileOf("Gone"), outside_ / "missing.pdb");
    auto dangling = CreateRecordDatabase({"Gone", "Hrvl", "DATA"}, 192);
    ASSERT_FALSE(dangling.ok());
    ExpectLinkRefused(dangling.error().number, dangling.error().description);
    // The dangling link's target must not have been created by following it.
    EXPECT_FALSE(fs::exists(outside_ / "missing.pdb"));
    // The outside database keeps its bytes through both the refused open and the refused create.
    EXPECT_EQ(ReadFile(outside_ / "Notes.pdb"), outsideDatabase);
}

// The adapter was opened on a regular file and the link appears only afterwards, so the check has
// to happen at each use, not only at opening.
TEST_F(DeviceLinksTest, ALinkPutInPlaceOfAnOpenDatabaseIsRefusedAtItsNextUse) {
    auto database = CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192);
    ASSERT_TRUE(database.ok());
    uint32_t id = 0;
    ASSERT_TRUE(database.value().Write(id, 0, 0, BytesOf("mine")).ok());
    fs::copy_file(FileOf("Notes"), outside_ / "Notes.pdb");
    const fs::path planted = Layout().DatabasesFolder() / "planted";
    fs::create_symlink(outside_ / "Notes.pdb", planted);
    // rename over an existing path replaces it in one step, so the database name turns into a link
    // without ever being missing.
    fs::rename(planted, FileOf("Notes"));  // replaces the file, as a change does
    const codec::Bytes outsideDatabase = ReadFile(outside_ / "Notes.pdb");

    auto read = database.value().ReadByIndex(0);
    ASSERT_FALSE(read.ok());
    ExpectLinkRefused(read.error().number, read.error().description);
    uint32_t next = 0;
    // A write would change the target, so it is refused as well; the outside copy must keep its
    // bytes.
    const Status written = database.value().Write(next, 0, 0, BytesOf("through the link"));
    ASSERT_FALSE(written.ok());
    ExpectLinkRefused(written.error().number, written.error().description);
    EXPECT_EQ(ReadFile(outside_ / "Notes.pdb"), outsideDatabase);
    EXPECT_TRUE(fs::is_symlink(FileOf("Notes"))) << "left for whoever planted it to answer for";
}

// The user id file and a user's name file are planted as links in turn. Each read must fail with a
// link error. The real file is then written back, so the next case starts from a working device.
TEST_F(DeviceLinksTest, UserFilesThatAreLinksAreReportedNotRead) {
    ASSERT_TRUE(WriteHotSyncUser(device_, {7, "Dana"}).ok());
    struct Case {
        const char* what;
        fs::path file;
        std::function<Status()> read;
    };
    const Case cases[] = {
        {"the name of the HotSync's user", device_ / "users" / "7" / "name",
         [] { return StatusOf(CurrentHotSyncUser()); }},
        {"a name in the user list", device_ / "users" / "7" / "name",
         [] { return StatusOf(HotSyncUsers()); }},
        {"the HotSync's user id", device_ / "hotsync-user",
         [] { return StatusOf(CurrentHotSyncUser()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept before planting so the case can put the user's own file back afterwards.
        const codec::Bytes own = ReadFile(c.file);
        Plant(c.file, Secret());
        const Status status = c.read();
        ASSERT_FALSE(status.ok());
        ExpectLinkRefused(status.error().number, status.error().description);
        // fs::remove deletes the link itself, not the secret it leads to.
        fs::remove(c.file);
        WriteFile(c.file, own);
    }
    ExpectOutsideUntouched();
}

// A conduit registration that is a link fails with kErrorConduitUnreadable rather than
// kErrorDamaged, and FindConduit returns no registration.
TEST_F(DeviceLinksTest, AConduitRegistrationThatIsALinkIsReportedNotRead) {
    fs::create_directories(Layout().ConduitsFolder());
    Plant(Layout().ConduitFile("Hrvl"), Secret());
    auto found = FindConduit("Hrvl");
    ASSERT_FALSE(found.ok());
    ExpectLinkRefused(found.error().number, found.error().description, kErrorConduitUnreadable);
    ExpectOutsideUntouched();
}

TEST_F(DeviceLinksTest, ALinkedLockFileIsRefused) {
    ASSERT_TRUE(CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192).ok());
    // The lock target does not exist, so following the link would create it outside;
    // ExpectOutsideUntouched counts entries to catch that.
    Plant(Layout().LockFile("Notes"), outside_ / "planted.lock");
    auto opened = OpenRecordDatabase("Notes", 192);
    ASSERT_FALSE(opened.ok());
    ExpectLinkRefused(opened.error().number, opened.error().description);
    ExpectOutsideUntouched();
}

// A folder of the device turned into a link to a folder outside that holds what the device
// would: nothing is read from it or written into it.
TEST_F(DeviceLinksTest, LinkedFoldersAreRefused) {
    // A user, a database and a conduit are made first so each folder tested below exists and holds
    // real files to copy.
    ASSERT_TRUE(WriteHotSyncUser(device_, {7, "Dana"}).ok());
    ASSERT_TRUE(CreateRecordDatabase({"Notes", "Hrvl", "DATA"}, 192).ok());
    ASSERT_TRUE(RegisterConduit(device_, {"Hrvl", "c.so", "", "", "", "", "", "", {}}).ok());
    struct Case {
        const char* what;
        fs::path folder;
        std::function<Status()> use;
        int32_t expected = kErrorDamaged;
    };
    const Case cases[] = {
        {"databases", Layout().DatabasesFolder(),
         [] { return StatusOf(OpenRecordDatabase("Notes", 192)); }},
        {"databases, to create", Layout().DatabasesFolder(),
         [] {
             return StatusOf(CreateRecordDatabase({"New", "Hrvl", "DATA"}, 192));
         }},
        {"locks", Layout().LocksFolder(),
         [] { return StatusOf(OpenRecordDatabase("Notes", 192)); }},
        {"users", Layout().UsersFolder(), [] { return StatusOf(CurrentHotSyncUser()); }},
        {"one user's folder", Layout().UserFolder(7), [] { return StatusOf(HotSyncUsers()); }},
        {"conduits", Layout().ConduitsFolder(), [] { return StatusOf(FindConduit("Hrvl")); },
         kErrorConduitUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case copies the folder outside and moves the real folder aside under kept. A
        // directory link leading to the copy takes its place, so only the link differs from a
        // working device.
        const fs::path copy = outside_ / "copy";
        fs::copy(c.folder, copy, fs::copy_options::recursive);
        const fs::path kept = device_ / "kept";
        fs::rename(c.folder, kept);
        fs::create_directory_symlink(copy, c.folder);

        const Status status = c.use();
        ASSERT_FALSE(status.ok());
        ExpectLinkRefused(status.error().number, status.error().description, c.expected);
        // In the create case, following the link would have put the new database into the copy.
        EXPECT_FALSE(fs::exists(copy / "New.pdb"));

        // Removing c.folder deletes only the link before the real folder moves back. The copy is
        // removed before the outside check, which would otherwise count it.
        fs::remove(c.folder);
        fs::rename(kept, c.folder);
        fs::remove_all(copy);
        ExpectOutsideUntouched();
    }
}

}  // namespace
}  // namespace horavel::syncsuite
