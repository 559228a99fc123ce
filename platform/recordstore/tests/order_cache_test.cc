// Orders kept beyond Close: handed back only to a database whose file is the one they were
// computed from, even where the file system's clock ticks too coarsely to tell two versions
// of a file apart (file_call_shim.h stops it).

#include "order_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "file_call_shim.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

constexpr const char* kDefinition = "Key String, Name String,";

class OrderCacheTest : public RecordStoreTest {
  protected:
    // Opens the database, orders it by name and gives the names walked.
    std::vector<std::string> NamesInOrder() {
        const Handle h = OpenDb("people");
        EXPECT_NE(h, 0);
        EXPECT_TRUE(store_.OrderBy(h, "1, 0"));
        auto names = Walk(h, 1);
        store_.Close(h);
        return names;
    }
    size_t Recalls() const { return OrderCache::Instance().recalls(); }
};

TEST_F(OrderCacheTest, AnUnchangedDatabaseIsNotSortedAgain) {
    MakeDatabase("people", kDefinition,
                 {Strings({"1", "Cleo"}), Strings({"2", "anna"}), Strings({"3", "Bert"})});
    const std::vector<std::string> sorted{"anna", "Bert", "Cleo"};
    EXPECT_EQ(NamesInOrder(), sorted);
    const size_t before = Recalls();
    EXPECT_EQ(NamesInOrder(), sorted);
    EXPECT_EQ(Recalls(), before + 1);
}

TEST_F(OrderCacheTest, AChangedOrReplacedDatabaseIsSortedAfresh) {
    MakeDatabase("people", kDefinition, {Strings({"1", "Cleo"}), Strings({"2", "Anna"})});
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Anna", "Cleo"}));

    // A record added: the file is folded anew at Close.
    Handle h = OpenDb("people");
    Add(h, Strings({"3", "Bert"}));
    EXPECT_TRUE(store_.OrderBy(h, "1, 0"));
    EXPECT_EQ(Walk(h, 1), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
    store_.Close(h);
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));

    // Deleted and made again at once with as many records of the same size: another file.
    ASSERT_TRUE(store_.DeleteDatabase(PathOf("people"), 0, 0));
    MakeDatabase("people", kDefinition,
                 {Strings({"1", "Zeta"}), Strings({"2", "Yves"}), Strings({"3", "Xena"})});
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Xena", "Yves", "Zeta"}));

    // Edited in the open database after its order was recalled: the order follows the edit.
    h = OpenDb("people");
    EXPECT_TRUE(store_.OrderBy(h, "1, 0"));
    ASSERT_TRUE(store_.FindKey(h, 0, "3"));
    ASSERT_TRUE(store_.EditRecord(h));
    ASSERT_TRUE(store_.SetField(h, 1, std::string("Able")));
    ASSERT_TRUE(store_.UpdateRecord(h));
    EXPECT_EQ(Walk(h, 1), (std::vector<std::string>{"Able", "Yves", "Zeta"}));
    store_.Close(h);
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Able", "Yves", "Zeta"}));
}

// A find in a reopened database searches the order kept for its field instead of scanning
// the records, and lands where the scan would: on the first match in the current order, or on
// the record before where the key would stand.
TEST_F(OrderCacheTest, AFindInAReopenedDatabaseSearchesTheKeptOrderAndLandsWhereAScanWould) {
    MakeDatabase("people", kDefinition,
                 {Strings({"4", "dora"}), Strings({"2", "Bert"}), Strings({"5", "bea"}),
                  Strings({"3", "Cleo"})});
    const struct {
        int32_t field;
        const char* key;
    } finds[] = {
        {0, "3"}, {0, "5"},   {0, "1"},    {0, "35"},  {0, "9"},
        {1, "b"}, {1, "BEA"}, {1, "CLEO"}, {1, "Zed"}, {1, "a"},
    };
    // Each find in a database just opened: whether it matched, and the record it stands on.
    auto findAll = [&](bool forgetOrders) {
        std::vector<std::pair<bool, std::string>> seen;
        for (const auto& find : finds) {
            if (forgetOrders) OrderCache::Instance().Clear();
            const Handle h = OpenDb("people");
            const bool found = store_.FindKey(h, find.field, find.key);
            seen.emplace_back(found, Text(h, 0));
            store_.Close(h);
        }
        return seen;
    };
    const auto scanned = findAll(true);
    const Handle h = OpenDb("people");
    store_.OrderByField(h, 0);
    store_.OrderByField(h, 1);
    store_.Close(h);
    const size_t before = Recalls();
    EXPECT_EQ(findAll(false), scanned);
    EXPECT_EQ(Recalls(), before + std::size(finds));
    EXPECT_EQ(scanned.front(), std::make_pair(true, std::string("3")));
    EXPECT_EQ(scanned[5], std::make_pair(true, std::string("2"))) << "Bert comes before bea";
}

// A copy written over the file where it lies keeps its inode; with the same size and header,
// and times that fall in the same clock tick, nothing but its bytes tells it apart.
TEST_F(OrderCacheTest, ADatabaseRewrittenInPlaceWithinOneClockTickIsSortedAfresh) {
    MakeDatabase("people", kDefinition,
                 {Strings({"1", "Cleo"}), Strings({"2", "Anna"}), Strings({"3", "Bert"})});
    const std::string file = PathOf("people") + ".pdb";
    FreezeTimes(file);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));

    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t anna = bytes.find("Anna");
    ASSERT_NE(anna, std::string::npos);
    ASSERT_EQ(bytes.find("Anna", anna + 1), std::string::npos);
    bytes.replace(anna, 4, "Zora");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    for (const auto& [now, then] :
         {std::pair{after.st_ctim, before.st_ctim}, std::pair{after.st_mtim, before.st_mtim}}) {
        EXPECT_EQ(now.tv_sec, then.tv_sec);
        EXPECT_EQ(now.tv_nsec, then.tv_nsec);
    }

    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Bert", "Cleo", "Zora"}));
    FreezeTimes("");
}

TEST_F(OrderCacheTest, TheCacheStaysWithinItsBound) {
    OrderCache& cache = OrderCache::Instance();
    FileIdentity file{"/nowhere/a", 1, 2, 3, 4, 5, 6, 7, 3, std::nullopt};
    cache.Keep(file, {1}, {2, 0, 1});
    ChunkedSequence slots;
    ASSERT_TRUE(cache.Recall(file, {1}, slots));
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>({slots.At(0), slots.At(1), slots.At(2)}),
              (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_FALSE(cache.Recall(file, {0}, slots));
    FileIdentity later = file;
    later.modificationNumber = 8;
    EXPECT_FALSE(cache.Recall(later, {1}, slots));
    cache.Keep(later, {1}, {0, 1, 2});
    EXPECT_FALSE(cache.Recall(file, {1}, slots)) << "the earlier version's orders are dropped";
    // More than the bound holds: the oldest go.
    FileIdentity big{"/nowhere/b", 1, 3, 3, 4, 5, 6, 7, OrderCache::kMaxSlots / 2 + 1,
                     std::nullopt};
    cache.Keep(big, {1}, std::vector<uint32_t>(big.records));
    big.path = "/nowhere/c";
    cache.Keep(big, {1}, std::vector<uint32_t>(big.records));
    EXPECT_FALSE(cache.Recall(later, {1}, slots));
    EXPECT_TRUE(cache.Recall(big, {1}, slots));
    cache.Clear();
    EXPECT_FALSE(cache.Recall(big, {1}, slots));
}

}  // namespace
}  // namespace horavel::store::testing
