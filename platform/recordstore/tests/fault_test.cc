// Power cuts and killed processes, placed exactly with the file-call shim:
// - A load is cut off by a power cut before every sync it makes, and after its last one. The
//   disk then holds each file as of its last sync under the names the folder held at its
//   last sync -- or any of the other ways a file system may leave it (file_call_shim.h). It
//   opens, and holds every commit that was on the disk for sure before the cut, at most the
//   one under way beyond those acknowledged, and always a prefix of the commits. The loads:
//   a synced one (a new database, its table, adds, edits and deletes, closed and reopened so
//   that its journal folds), a batched one closed twice, a synced one over a database that
//   came without its journal, and a deletion.
// - A process opening a database whose journal holds commits is killed at every call that
//   changes a file while it replays and folds them; the next open finds every commit the
//   writer made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_call_shim.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

void WriteFiles(const std::string& folder, const FolderFiles& files) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

FolderFiles ReadFiles(const std::string& folder) {
    FolderFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            codec::Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A database described as FaultTest::Describe gives it: "table:" and its records.
std::string TableOf(const std::vector<std::pair<int, int>>& records) {
    std::string text = "table:";
    for (const auto& [key, value] : records)
        text += " K" + std::to_string(key) + "=" + std::to_string(value);
    return text;
}

// The steps a load has had acknowledged, and the disk as power cuts taken while it ran would
// have left it.
class PowerCuts {
  public:
    explicit PowerCuts(std::string before) : states_{std::move(before)} {}

    // A step acknowledged: the database now holds `state`. Only a synced step is sure to be
    // on the disk when it is acknowledged.
    void Acknowledge(std::string state, bool synced) {
        states_.push_back(std::move(state));
        if (synced) SureOfAll();
    }
    // Every step acknowledged so far is on the disk (a batched database was closed).
    void SureOfAll() { sure_ = states_.size() - 1; }

    // A power cut now: the disk as it is sure to be left, and a few of the other ways it may
    // be left.
    void Cut() {
        cuts_.push_back({DurableFiles(), sure_, states_.size() - 1});
        for (int i = 0; i < kPossibleCuts; ++i)
            cuts_.push_back({PossibleFiles(random_), sure_, states_.size() - 1});
    }

    struct Taken {
        FolderFiles files;
        size_t sure;          // steps sure to be on the disk
        size_t acknowledged;  // steps acknowledged
    };
    const std::vector<Taken>& cuts() const { return cuts_; }
    const std::vector<std::string>& states() const { return states_; }

  private:
    static constexpr int kPossibleCuts = 6;
    std::vector<std::string> states_;  // the database after each step; the first before any
    size_t sure_ = 0;
    std::vector<Taken> cuts_;
    std::mt19937 random_{20261213};
};

class FaultTest : public RecordStoreTest {
  protected:
    void SetUp() override { folder_ = MakeScratchFolder(true); }

    // What the database at `path` holds: "absent", "no table", or its records in file order.
    std::string Describe(const std::string& path) {
        try {
            const Handle h = store_.Open(1, path, 0, 0, 0, 0, 3);
            if (h == 0) return "absent";
            std::string text = store_.FieldCount(h) == 0 ? "no table" : "table:";
            RecordStruct record;
            for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
                store_.ReadRecord(h, record);
                text += " " + std::get<std::string>(record[0]) + "=" +
                        std::to_string(std::get<int32_t>(record[1]));
            }
            store_.Close(h);
            return text;
        } catch (const StoreError& error) {
            return std::string("error: ") + error.what();
        }
    }

    void Put(Handle h, int key, int value) {
        ASSERT_TRUE(store_.WriteRecord(h, {"K" + std::to_string(key), int32_t{value}}));
        ASSERT_TRUE(store_.UpdateRecord(h));
    }

    // Each cut, written out and opened, holds a prefix of the steps: at least those sure to
    // be on the disk, at most those acknowledged and the one under way. Gives how many cuts
    // kept some of the steps that were not yet sure, but not all of them.
    size_t ExpectEachCutKeepsWhatWasSure(const PowerCuts& power, const std::string& name) {
        size_t partly = 0;
        const auto& states = power.states();
        const std::string scratch = MakeScratchFolder(true);
        for (const auto& cut : power.cuts()) {
            WriteFiles(scratch, cut.files);
            const std::string found = Describe(scratch + "/" + name);
            const size_t most = std::min(cut.acknowledged + 1, states.size() - 1);
            const auto begin = states.begin() + static_cast<ptrdiff_t>(cut.sure);
            const auto end = states.begin() + static_cast<ptrdiff_t>(most) + 1;
            std::string expected;
            for (auto state = begin; state != end; ++state) expected += "\n  " + *state;
            const auto kept = std::find(begin, end, found);
            const auto at = static_cast<size_t>(kept - states.begin());
            if (kept != end && at > cut.sure && at < cut.acknowledged) ++partly;
            EXPECT_TRUE(kept != end)
                << "cut with " << cut.sure << " steps on the disk and " << cut.acknowledged
                << " acknowledged\nfound: " << found << "\nexpected one of:" << expected;
        }
        std::filesystem::remove_all(scratch);
        return partly;
    }
};

TEST_F(FaultTest, APowerCutAnywhereInASyncedLoadKeepsEveryAcknowledgedCommit) {
    const std::string path = PathOf("Power");
    PowerCuts power("absent");
    std::vector<std::pair<int, int>> records;  // what the load has committed, in file order
    FollowFolder(folder_, [&] { power.Cut(); });

    Handle h = store_.CreateDatabase(path, PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_NE(h, 0);
    power.Acknowledge("no table", true);
    ASSERT_TRUE(store_.CreateTable(h, "Power", "Key String, N Long,"));
    power.Acknowledge(TableOf(records), true);
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i, ++next) {
            ASSERT_TRUE(store_.AddRecord(h));
            Put(h, next, next);
            records.emplace_back(next, next);
            power.Acknowledge(TableOf(records), true);
        }
        ASSERT_TRUE(store_.MoveToIndex(h, 1));
        ASSERT_TRUE(store_.EditRecord(h));
        Put(h, 1000 + round, round);
        records[1] = {1000 + round, round};
        power.Acknowledge(TableOf(records), true);
        ASSERT_TRUE(store_.MoveToIndex(h, 2));
        ASSERT_TRUE(store_.DeleteRecord(h, 0));
        records.erase(records.begin() + 2);
        power.Acknowledge(TableOf(records), true);
        store_.Close(h);  // folds the journal into the file
        h = store_.Open(1, path, 0, 0, 0, 0, 3);
        ASSERT_NE(h, 0);
    }
    store_.Close(h);
    power.Cut();  // after the last sync: the disk alone must hold everything
    StopFollowing();
    ASSERT_GT(power.cuts().size(), 40u);
    ASSERT_EQ(power.cuts().back().acknowledged, power.states().size() - 1);
    ExpectEachCutKeepsWhatWasSure(power, "Power");
}

// A batched commit is on the disk only once the database is closed; until then a power cut
// keeps some prefix of the commits, however the disk wrote the journal's pages out.
TEST_F(FaultTest, APowerCutInABatchedLoadKeepsAPrefixAndEverythingOnceClosed) {
    MakeDatabase("Batch", "Key String, N Long,", {});
    std::vector<std::pair<int, int>> records;
    PowerCuts power(TableOf(records));
    FollowFolder(folder_, [&] { power.Cut(); });
    int next = 0;
    for (int round = 0; round < 2; ++round) {
        const Handle h = OpenDb("Batch");
        ASSERT_NE(h, 0);
        store_.SetDurability(h, Durability::kBatched);
        for (int i = 0; i < 30; ++i, ++next) {
            ASSERT_TRUE(store_.AddRecord(h));
            // Long enough that the journal spans many sectors.
            Put(h, next, next * 1000);
            records.emplace_back(next, next * 1000);
            power.Acknowledge(TableOf(records), false);
            power.Cut();
        }
        ASSERT_TRUE(store_.MoveToIndex(h, 0));
        ASSERT_TRUE(store_.DeleteRecord(h, 0));
        records.erase(records.begin());
        power.Acknowledge(TableOf(records), false);
        power.Cut();
        store_.Close(h);
        power.SureOfAll();
        power.Cut();
    }
    StopFollowing();
    ASSERT_EQ(power.cuts().back().sure, power.states().size() - 1);
    EXPECT_GT(ExpectEachCutKeepsWhatWasSure(power, "Batch"), 0u)
        << "no cut kept part of the commits that were not yet on the disk";
}

// A database the synchronisation wrote, or a copy, comes without its journal: opening it
// makes one, and the commits in it are lost with its name unless the folder holds the name.
TEST_F(FaultTest, APowerCutAfterOpeningADatabaseWithoutItsJournalKeepsSyncedCommits) {
    std::vector<std::pair<int, int>> records{{0, 0}, {1, 1}};
    MakeDatabase("Copy", "Key String, N Long,",
                 {{std::string("K0"), int32_t{0}}, {std::string("K1"), int32_t{1}}});
    ASSERT_TRUE(std::filesystem::remove(PathOf("Copy") + ".pdb-journal"));
    PowerCuts power(TableOf(records));
    FollowFolder(folder_, [&] { power.Cut(); });
    const Handle h = OpenDb("Copy");
    ASSERT_NE(h, 0);
    for (int next = 2; next < 8; ++next) {
        ASSERT_TRUE(store_.AddRecord(h));
        Put(h, next, next);
        records.emplace_back(next, next);
        power.Acknowledge(TableOf(records), true);
    }
    power.Cut();  // before Close folds the journal
    store_.Close(h);
    StopFollowing();
    ExpectEachCutKeepsWhatWasSure(power, "Copy");
}

// A deletion acknowledged stays done: the synchronisation deletes a database and counts on
// it not coming back with its old records.
TEST_F(FaultTest, APowerCutAfterADatabaseWasDeletedFindsItGone) {
    MakeDatabase("Gone", "Key String, N Long,", {{std::string("K0"), int32_t{0}}});
    PowerCuts power(TableOf({{0, 0}}));
    FollowFolder(folder_, [&] { power.Cut(); });
    ASSERT_TRUE(store_.DeleteDatabase(PathOf("Gone"), 0, 0));
    power.Acknowledge("absent", true);
    power.Cut();
    StopFollowing();
    ExpectEachCutKeepsWhatWasSure(power, "Gone");
}

TEST_F(FaultTest, AProcessKilledWhileFoldingAJournalAtOpenLosesNoCommit) {
    const std::string path = PathOf("Folded");
    MakeDatabase("Folded", "Key String, N Long,", {});
    // A writer that commits and dies without closing: its commits stay in the journal.
    std::vector<std::pair<int, int>> acknowledged;
    for (int i = 0; i < 40; ++i) acknowledged.emplace_back(i, i);
    acknowledged.erase(acknowledged.begin() + 3);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const Handle h = store_.Open(1, path, 0, 0, 0, 0, 3);
        store_.SetDurability(h, Durability::kBatched);
        for (int i = 0; i < 40; ++i) {
            store_.AddRecord(h);
            store_.WriteRecord(h, {"K" + std::to_string(i), int32_t{i}});
            store_.UpdateRecord(h);
        }
        store_.MoveToIndex(h, 3);
        store_.DeleteRecord(h, 0);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const FolderFiles left = ReadFiles(folder_);
    ASSERT_GT(left.at("Folded.pdb-journal").size(), 40u * 12) << "the commits are in the journal";

    // The file alone holds none of them: they are the journal's to give.
    const std::string scratch = MakeScratchFolder(true);
    FolderFiles fileAlone = left;
    fileAlone.erase("Folded.pdb-journal");
    WriteFiles(scratch, fileAlone);
    EXPECT_EQ(Describe(scratch + "/Folded"), "table:");
    std::filesystem::remove_all(scratch);
    const std::string everything = TableOf(acknowledged);

    int kills = 0;
    for (long at = 1;; ++at) {
        ASSERT_LT(at, 200) << "the open never finished";
        WriteFiles(folder_, left);
        const pid_t opener = ::fork();
        if (opener == 0) {
            ExitAtFileChange(at);
            const Handle h = store_.Open(1, path, 0, 0, 0, 0, 3);
            ExitAtFileChange(0);
            ::_exit(h != 0 ? 1 : 2);
        }
        ASSERT_EQ(::waitpid(opener, &status, 0), opener);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "the database did not open";
        EXPECT_EQ(Describe(path), everything) << "killed at file change " << at;
        if (WEXITSTATUS(status) == 1) break;
        ++kills;
    }
    EXPECT_GE(kills, 6);  // the new file's write and sync, the rename, the folder, the reset
}

// The cycle of a database rebuilt at every use -- created as scratch, filled, closed, deleted,
// created again -- makes no sync of its own from creation to Close (deleting it syncs the
// folder, as every delete does), and while the machine runs it holds every commit.
TEST_F(FaultTest, AScratchDatabaseIsNeverSyncedYetHoldsItsCommits) {
    int syncs = 0;
    bool counting = false;
    FollowFolder(folder_, [&] { syncs += counting ? 1 : 0; });
    const std::string path = PathOf("Scratch");
    for (int build = 0; build < 2; ++build) {
        if (build > 0) {
            ASSERT_TRUE(store_.DeleteDatabase(path, 0, 0));
        }
        counting = true;
        const Handle h = store_.CreateScratchDatabase(path, PackCode("DATA"), PackCode("Hrvl"));
        ASSERT_NE(h, 0);
        ASSERT_TRUE(store_.CreateTable(h, "Scratch", "Key String, N Long,"));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(store_.AddRecord(h));
            Put(h, i, build * 10 + i);
        }
        store_.Close(h);  // folds the journal into the file
        counting = false;
    }
    StopFollowing();
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(Describe(path), "table: K0=10 K1=11 K2=12");
}

// A scratch handle set to batched or synced puts what it holds on stable storage first, and
// from then on keeps that durability's promise.
TEST_F(FaultTest, AScratchDatabaseMadeDurableSurvivesAPowerCut) {
    const struct {
        Durability durability;
        const char* afterNextCommit;  // what a power cut after the next commit leaves
    } cases[] = {
        {Durability::kBatched, "table: K0=0 K1=1"},
        {Durability::kSynced, "table: K0=0 K1=1 K2=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durability == Durability::kSynced ? "synced" : "batched");
        const std::string folder = MakeScratchFolder(true);
        const std::string path = folder + "/Scratch";
        FollowFolder(folder, [] {});
        const Handle h = store_.CreateScratchDatabase(path, PackCode("DATA"), PackCode("Hrvl"));
        ASSERT_NE(h, 0);
        ASSERT_TRUE(store_.CreateTable(h, "Scratch", "Key String, N Long,"));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(store_.AddRecord(h));
            Put(h, i, i);
        }
        EXPECT_EQ(DurableFiles().count("Scratch.pdb"), 0u);  // nothing synced so far
        store_.SetDurability(h, c.durability);
        const FolderFiles madeDurable = DurableFiles();
        ASSERT_TRUE(store_.AddRecord(h));
        Put(h, 2, 2);
        const FolderFiles afterNextCommit = DurableFiles();
        store_.Close(h);
        const FolderFiles afterClose = DurableFiles();
        StopFollowing();

        const std::string cut = MakeScratchFolder(true);
        for (const auto& [files, expected] : {std::pair{&madeDurable, "table: K0=0 K1=1"},
                                              std::pair{&afterNextCommit, c.afterNextCommit},
                                              std::pair{&afterClose, "table: K0=0 K1=1 K2=2"}}) {
            WriteFiles(cut, *files);
            EXPECT_EQ(Describe(cut + "/Scratch"), expected);
        }
        std::filesystem::remove_all(cut);
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace horavel::store::testing
