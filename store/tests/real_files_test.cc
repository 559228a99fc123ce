// The catalogue over the record store engine, on files in a folder of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "store/delete_all.h"
#include "store/tests/test_data.h"

namespace horavel::store {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder of its own from the member initializers and loses it in TearDown,
// while the record store is the one shared instance.
class RealFilesTest : public ::testing::Test {
  protected:
    static std::string MakeFolder() {
        // mkdtemp replaces the trailing six X's in the writable buffer with a unique suffix and
        // creates the folder, which is why data() is passed rather than c_str().
        std::string pattern = ::testing::TempDir() + "horavel-store-XXXXXX";
        return mkdtemp(pattern.data());
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() == ".pdb") names.push_back(e.path().stem().string());
        }
        // Sorted because directory iteration order is unspecified, so two listings compare equal
        // whenever the same databases exist.
        std::sort(names.begin(), names.end());
        return names;
    }

    void TearDown() override { fs::remove_all(folder); }

    RecordStore& store = RecordStore::Instance();
    std::string folder = MakeFolder();
};

TEST_F(RealFilesTest, FirstRunCreatesNoFile) {
    Databases databases(store, folder);
    // With no company list in the folder, startup reports nothing to open and must not create any
    // database as a side effect.
    EXPECT_FALSE(databases.StartupOpen());
    EXPECT_TRUE(Files().empty());
}

TEST_F(RealFilesTest, StartupCreatesGlobalOptionsAndEntriesWithTheirTables) {
    const auto abc = testdata::SmallCompany("ABC", "Abbott");
    fixtures::WriteCompanyList(store, folder, {abc});
    fixtures::WriteCompany(store, folder, abc);
    Databases databases(store, folder);
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    const Handle entries = databases.handle(Db::kEntries);
    // The test expects nineteen fields; ORing kTypeFormBit into a field position makes GetField
    // return that field's type name as a string instead of its value.
    ASSERT_EQ(store.FieldCount(entries), 19);
    const std::pair<int, const char*> types[] = {
        {0, "String"}, {3, "Date"}, {12, "Currency"}, {17, "Currency"}, {18, "String"}};
    for (auto [field, type] : types) {
        FieldValue name;
        ASSERT_TRUE(store.GetField(entries, field | kTypeFormBit, name));
        EXPECT_EQ(std::get<std::string>(name), type) << field;
    }
    EXPECT_EQ(databases.LastCompany(), "ABC");
    EXPECT_TRUE(fs::exists(folder + "/ABCEntries-Hrvl.pdb"));
}

TEST_F(RealFilesTest, AHostileCompanyCodeWritesNothingAnywhere) {
    const auto abc = testdata::SmallCompany("ABC", "Abbott");
    fixtures::WriteCompanyList(store, folder, {abc});
    fixtures::WriteCompany(store, folder, abc);
    const auto before = Files();
    // Databases is rooted at sub, so the code ../ABC would climb back into the parent, where ABC's
    // real files lie; both calls must refuse, and neither folder may gain or change a file.
    Databases databases(store, folder + "/sub");
    fs::create_directory(folder + "/sub");
    databases.setCurrentCompany("../ABC");
    EXPECT_FALSE(databases.CreateEntries());
    EXPECT_FALSE(databases.OpenCompanyDatabases());
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(fs::is_empty(folder + "/sub"));
}

TEST_F(RealFilesTest, DeleteAllLeavesNoDatabase) {
    auto abc = testdata::SmallCompany("ABC", "Abbott");
    auto xyz = testdata::SmallCompany("XYZ", "Xylo");
    fixtures::WriteCompanyList(store, folder, {abc, xyz});
    fixtures::WriteCompany(store, folder, abc);
    fixtures::WriteCompany(store, folder, xyz);
    Databases databases(store, folder);
    ASSERT_TRUE(databases.StartupOpen());
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    ASSERT_FALSE(Files().empty());
    // The flag is set before the call, and with it every .pdb in the folder, the company list
    // included, is expected to go.
    databases.DeletingDatabases = true;
    EXPECT_TRUE(DeleteAllDatabases(databases));
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(RealFilesTest, ADatabaseHeldOpenElsewhereFailsDeleteAllAndStopsThere) {
    auto abc = testdata::SmallCompany("ABC", "Abbott");
    fixtures::WriteCompanyList(store, folder, {abc});
    fixtures::WriteCompany(store, folder, abc);
    Databases databases(store, folder);
    ASSERT_TRUE(databases.StartupOpen());
    // A second handle on the Projects file keeps it open outside databases, so deleting it fails.
    const Handle held = store.Open(1, folder + "/ABCProjects-Hrvl", 0, 0, 0, 0, 3);
    ASSERT_NE(held, 0);
    databases.DeletingDatabases = true;
    EXPECT_FALSE(DeleteAllDatabases(databases));
    // Released before the checks so the handle does not outlive the test's folder.
    store.Close(held);
    // These checks pin down the order: Customers goes before Projects, while Activities and the
    // company list, which come after it, are left.
    EXPECT_FALSE(fs::exists(folder + "/ABCCustomers-Hrvl.pdb")) << "deleted before the failure";
    EXPECT_TRUE(fs::exists(folder + "/ABCProjects-Hrvl.pdb"));
    EXPECT_TRUE(fs::exists(folder + "/ABCActivities-Hrvl.pdb")) << "the rest stays in place";
    EXPECT_TRUE(fs::exists(folder + "/Company-Hrvl.pdb"));
}

}  // namespace
}  // namespace horavel::store
