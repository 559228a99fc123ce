/*
 * Checks that syncsuite operations work only while a HotSync runs, which is while kDeviceVariable
 * names an existing folder. Outside one, opening, creating, deleting and the user lookup fail with
 * kErrorNotInHotSync. An adapter opened earlier refuses every call until a HotSync for its own
 * folder runs again. The fixture begins each test inside a HotSync on device_, and EndHotSync and
 * StartHotSync switch it off and on. The current user comes from an id file and a per-user name
 * file, and damaged files give kErrorDamaged.
 */
#include "horavel/syncsuite/sync_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "device_fixture.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::syncsuite {
namespace {

using testing::DeviceTest;
using testing::ErrorNumber;

class SyncStateTest : public DeviceTest {};

TEST_F(SyncStateTest, AHotSyncRunsWhileTheVariableNamesAFolder) {
    EXPECT_TRUE(IsHotSyncRunning());
    ASSERT_TRUE(DeviceFolder().ok());
    EXPECT_EQ(DeviceFolder().value(), device_);

    EndHotSync();
    EXPECT_FALSE(IsHotSyncRunning());
    EXPECT_EQ(ErrorNumber(DeviceFolder()), kErrorNotInHotSync);

    // Neither a missing path nor a regular file counts as the device folder. The file is written
    // first, so the second path exists but is not a folder.
    for (const auto& elsewhere : {device_ / "missing", device_ / "file"}) {
        WriteFile(device_ / "file", {});
        ::setenv(kDeviceVariable, elsewhere.c_str(), 1);
        EXPECT_FALSE(IsHotSyncRunning()) << elsewhere;
    }
    ::setenv(kDeviceVariable, "", 1);
    // An empty value names no folder either.
    EXPECT_FALSE(IsHotSyncRunning());
}

TEST_F(SyncStateTest, EveryOperationRefusesOutsideAHotSync) {
    const NewDatabase database{"Entry", "Hrvl", "DATA"};
    // Both databases are made while the HotSync runs, so the refusals below come from the ended
    // HotSync, not from missing databases.
    ASSERT_TRUE(CreateResourceDatabase({"Prefs", "Hrvl", "DATA"}, open_mode::kReadWrite).ok());
    ASSERT_TRUE(CreateRecordDatabase(database, open_mode::kReadWrite).ok());
    EndHotSync();

    const std::vector<std::pair<const char*, std::function<int32_t()>>> operations = {
        {"open", [] { return ErrorNumber(OpenRecordDatabase("Entry", open_mode::kRead)); }},
        {"open resources",
         [] { return ErrorNumber(OpenResourceDatabase("Prefs", open_mode::kRead)); }},
        {"create",
         [&] {
             return ErrorNumber(CreateRecordDatabase({"New", "Hrvl", "DATA"}, 192));
         }},
        {"delete", [] { return ErrorNumber(DeleteDatabase("Entry")); }},
        {"user", [] { return ErrorNumber(CurrentHotSyncUser()); }},
    };
    // Every operation must give kErrorNotInHotSync, and the label names any one that did not.
    for (const auto& [what, operation] : operations)
        EXPECT_EQ(operation(), kErrorNotInHotSync) << what;
    // Once the HotSync runs again, the database made earlier opens: ending it refused access
    // without removing anything.
    StartHotSync();
    EXPECT_TRUE(OpenRecordDatabase("Entry", open_mode::kRead).ok());
}

TEST_F(SyncStateTest, AnOpenAdapterStopsWhenItsHotSyncEnds) {
    auto database = CreateRecordDatabase({"Entry", "Hrvl", "DATA"}, open_mode::kReadWrite);
    ASSERT_TRUE(database.ok());
    uint32_t id = 0;
    ASSERT_TRUE(database.value().Write(id, 0, 0, testing::BytesOf("a")).ok());

    EndHotSync();
    // The adapter was opened during the HotSync, yet reads, writes and the count all stop once it
    // ends.
    EXPECT_EQ(ErrorNumber(database.value().ReadByIndex(0)), kErrorNotInHotSync);
    EXPECT_EQ(ErrorNumber(database.value().Write(id, 0, 0, testing::BytesOf("b"))),
              kErrorNotInHotSync);
    EXPECT_EQ(ErrorNumber(database.value().RecordCount()), kErrorNotInHotSync);

    // Another device's HotSync is not the one the adapter was opened in.
    const auto other = device_ / "other";
    std::filesystem::create_directory(other);
    ::setenv(kDeviceVariable, other.c_str(), 1);
    EXPECT_EQ(ErrorNumber(database.value().ReadByIndex(0)), kErrorNotInHotSync);

    // Back on device_, the same adapter works again, and the record written before the break is
    // still there.
    StartHotSync();
    ASSERT_TRUE(database.value().ReadByIndex(0).ok());
    EXPECT_EQ(database.value().ReadByIndex(0).value().data, testing::BytesOf("a"));
}

TEST_F(SyncStateTest, TheHotSyncUserComesFromTheUserFiles) {
    // With no user files written, the lookup succeeds with an empty HotSyncUser rather than
    // failing.
    auto none = CurrentHotSyncUser();
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), HotSyncUser{});

    const HotSyncUser user{4711, "Ana Müller"};
    ASSERT_TRUE(WriteHotSyncUser(device_, user).ok());
    ASSERT_TRUE(CurrentHotSyncUser().ok());
    EXPECT_EQ(CurrentHotSyncUser().value(), user);
    // The user is kept as two one-line files, each ending with a newline: the id in hotsync-user
    // and the name under users/<id>/name.
    EXPECT_EQ(ReadFile(device_ / "hotsync-user"), testing::BytesOf("4711\n"));
    EXPECT_EQ(ReadFile(device_ / "users" / "4711" / "name"), testing::BytesOf("Ana Müller\n"));
}

TEST_F(SyncStateTest, DamagedUserFilesGiveAnErrorAndNamesMustBeOneLine) {
    // Each id text must be refused as damaged: empty, not a number, negative, an eleven-digit
    // number, and one with a trailing space instead of a newline.
    for (const std::string idText : {"", "x1", "-1", "99999999999", "12 "}) {
        WriteFile(device_ / "hotsync-user", testing::BytesOf(idText));
        EXPECT_EQ(ErrorNumber(CurrentHotSyncUser()), kErrorDamaged) << idText;
    }
    // A well-formed id is not enough: the matching name file must exist too.
    WriteFile(device_ / "hotsync-user", testing::BytesOf("12\n"));
    EXPECT_EQ(ErrorNumber(CurrentHotSyncUser()), kErrorDamaged) << "no users/12/name";

    // A name holding a newline is refused, since the name file keeps it as a single line.
    EXPECT_EQ(ErrorNumber(WriteHotSyncUser(device_, {1, "two\nlines"})), kErrorInvalidArgument);
}

}  // namespace
}  // namespace horavel::syncsuite
