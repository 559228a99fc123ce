// Orders kept beyond Close: handed back only to a database whose file is the one they were
// computed from, even where the file system's clock ticks too coarsely to tell two versions
// of a file apart (file_call_shim.h stops it).

#include "order_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "big_endian.h"
#include "crc32c.h"
#include "file_call_shim.h"
#include "kept_orders_file.h"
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Orders kept beside a database of many records, for the next process that opens it. The
// database's times are made to look settled (file_call_shim.h), as those of a database
// written at the last synchronisation are by the time the program sorts it.
class KeptBesideTest : public OrderCacheTest {
  protected:
    static constexpr int kPeople = static_cast<int>(CachedOrders::kKeptBesideFrom) + 3;

    void SetUp() override {
        OrderCacheTest::SetUp();
        file_ = PathOf("people") + ".pdb";
        beside_ = PathOf("people") + ".pdb-orders";
        const Handle h =
            store_.CreateDatabase(PathOf("people"), PackCode("DATA"), PackCode("Hrvl"));
        ASSERT_NE(h, 0);
        store_.SetDurability(h, Durability::kBatched);
        ASSERT_TRUE(store_.CreateTable(h, "people", kDefinition));
        // Names that do not come in key order: "N" and the key's digits backwards.
        for (int i = 0; i < kPeople; ++i) {
            std::string key = std::to_string(i);
            std::string name = "N" + std::string(key.rbegin(), key.rend());
            Add(h, Strings({key.c_str(), name.c_str()}));
            expected_.push_back(name);
        }
        store_.Close(h);
        std::sort(expected_.begin(), expected_.end());
        AgeTimes(file_, 10);
        OrderCache::Instance().Clear();
    }
    void TearDown() override {
        AgeTimes("", 0);
        OrderCacheTest::TearDown();
    }
    // Orders by name as a new process would: nothing kept in this one.
    std::vector<std::string> NamesInNewProcess() {
        OrderCache::Instance().Clear();
        return NamesInOrder();
    }
    // Sorts in a new process; then whether the next new process recalled the order.
    bool RecalledInNextProcess() {
        EXPECT_EQ(NamesInNewProcess(), expected_);
        const size_t before = Recalls();
        EXPECT_EQ(NamesInNewProcess(), expected_);
        return Recalls() == before + 1;
    }

    std::string file_;
    std::string beside_;
    std::vector<std::string> expected_;
};

TEST_F(KeptBesideTest, ANewProcessRecallsTheOrderAnEarlierOneSortedAndLeftBeside) {
    EXPECT_TRUE(RecalledInNextProcess());
    EXPECT_TRUE(std::filesystem::is_regular_file(beside_));
    // Once recalled, a find by the field searches it too.
    OrderCache::Instance().Clear();
    const Handle h = OpenDb("people");
    EXPECT_TRUE(store_.FindKey(h, 1, "N5"));
    EXPECT_EQ(Text(h, 1), "N5");
    store_.Close(h);
}

TEST_F(KeptBesideTest, NothingIsKeptBesideAFileThatMayStillChangeUnseen) {
    AgeTimes("", 0);  // its times are those of a moment ago
    EXPECT_FALSE(RecalledInNextProcess());
    EXPECT_FALSE(std::filesystem::exists(beside_));
}

TEST_F(KeptBesideTest, AChangeOrADeletionTakesTheKeptOrdersAway) {
    EXPECT_TRUE(RecalledInNextProcess());
    const std::string kept = ReadAll(beside_);
    Handle h = OpenDb("people");
    Add(h, Strings({"x", "A first"}));
    store_.Close(h);
    EXPECT_FALSE(std::filesystem::exists(beside_)) << "the fold removes them";
    // Orders kept for the earlier file, put back: they are not this file's.
    WriteAll(beside_, kept);
    expected_.insert(expected_.begin(), "A first");
    EXPECT_EQ(NamesInNewProcess(), expected_);
    ASSERT_TRUE(store_.DeleteDatabase(PathOf("people"), 0, 0));
    EXPECT_FALSE(std::filesystem::exists(beside_));
}

// Whatever lies at the name, the records are sorted afresh unless it checks whole: a torn or
// damaged file, or one kept for another file, never puts the records in a wrong order.
TEST_F(KeptBesideTest, AKeptOrdersFileThatDoesNotCheckIsSortedAfresh) {
    EXPECT_TRUE(RecalledInNextProcess());
    const std::string kept = ReadAll(beside_);
    // The file with its checksum made right again after `change`.
    auto resealed = [&](auto change) {
        std::string bytes = kept;
        change(bytes);
        pdb::Put32(reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - 4),
                   Crc32c(0, bytes.data(), bytes.size() - 4));
        return bytes;
    };
    const size_t slots = kept.size() - 4 - 2 * kPeople;  // where the only order's slots start
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"torn", kept.substr(0, kept.size() / 2)},
        {"a byte changed",
         [&] {
             std::string b = kept;
             b[slots + 10] ^= 1;
             return b;
         }()},
        {"a record twice", resealed([&](std::string& b) {
             b[slots + 1] = b[slots + 3];
             b[slots] = b[slots + 2];
         })},
        {"a record past the last", resealed([&](std::string& b) {
             b[slots] = '\xff';
             b[slots + 1] = '\xff';
         })},
        {"another file's", resealed([&](std::string& b) { b[8 + 4 + 47] ^= 1; })},
        {"another version", resealed([&](std::string& b) { b[8 + 3] = 2; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(beside_, c.bytes);
        const size_t before = Recalls();
        EXPECT_EQ(NamesInNewProcess(), expected_);
        EXPECT_EQ(Recalls(), before);
    }
}

TEST_F(KeptBesideTest, ALinkPlantedAtTheKeptOrdersNamesIsNotFollowed) {
    EXPECT_TRUE(RecalledInNextProcess());
    const std::string elsewhere = PathOf("elsewhere");
    std::filesystem::rename(beside_, elsewhere);
    std::filesystem::create_symlink(elsewhere, beside_);
    const size_t before = Recalls();
    EXPECT_EQ(NamesInNewProcess(), expected_);
    EXPECT_EQ(Recalls(), before) << "orders read through a link";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(beside_)))
        << "replaced by a file of its own";

    // A link at the name the file is written through: the file it names is left alone.
    const std::string victim = PathOf("victim");
    WriteAll(victim, "untouched");
    std::filesystem::remove(beside_);
    std::filesystem::create_symlink(victim, beside_ + "-new");
    EXPECT_EQ(NamesInNewProcess(), expected_);
    EXPECT_EQ(ReadAll(victim), "untouched");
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
