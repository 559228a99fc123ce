// Power cuts and killed processes, placed exactly with the file-call shim:
// - A synced load (a new database, its table, adds, edits and deletes, closed and reopened
//   so that its journal folds) is cut off by a power cut before every sync it makes. What
//   the disk then holds -- each file as of its last sync, under the names the folder held at
//   its last sync -- opens, and holds every commit acknowledged before the cut and nothing
//   that was never committed.
// - A process opening a database whose journal holds commits is killed at every call that
//   changes a file while it replays and folds them; the next open finds every commit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
};

TEST_F(FaultTest, APowerCutBeforeAnySyncOfASyncedLoadKeepsEveryAcknowledgedCommit) {
    const std::string path = PathOf("Power");
    // What the load has committed, in file order, and the database described after each
    // acknowledged step.
    std::vector<std::pair<int, int>> records;
    std::vector<std::string> states{"absent"};
    auto acknowledge = [&](const char* table) {
        std::string text = table;
        for (const auto& [key, value] : records)
            text += " K" + std::to_string(key) + "=" + std::to_string(value);
        states.push_back(text);
    };
    struct Cut {
        FolderFiles files;
        size_t acknowledged;  // steps acknowledged when the power went
    };
    std::vector<Cut> cuts;
    FollowFolder(folder_, [&] { cuts.push_back({DurableFiles(), states.size() - 1}); });

    Handle h = store_.CreateDatabase(path, PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_NE(h, 0);
    acknowledge("no table");
    ASSERT_TRUE(store_.CreateTable(h, "Power", "Key String, N Long,"));
    acknowledge("table:");
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i, ++next) {
            ASSERT_TRUE(store_.AddRecord(h));
            Put(h, next, next);
            records.emplace_back(next, next);
            acknowledge("table:");
        }
        ASSERT_TRUE(store_.MoveToIndex(h, 1));
        ASSERT_TRUE(store_.EditRecord(h));
        Put(h, 1000 + round, round);
        records[1] = {1000 + round, round};
        acknowledge("table:");
        ASSERT_TRUE(store_.MoveToIndex(h, 2));
        ASSERT_TRUE(store_.DeleteRecord(h, 0));
        records.erase(records.begin() + 2);
        acknowledge("table:");
        store_.Close(h);  // folds the journal into the file
        h = store_.Open(1, path, 0, 0, 0, 0, 3);
        ASSERT_NE(h, 0);
    }
    store_.Close(h);
    StopFollowing();
    ASSERT_GT(cuts.size(), 40u);
    ASSERT_EQ(Describe(path), states.back());

    const std::string scratch = MakeScratchFolder(true);
    for (const Cut& cut : cuts) {
        WriteFiles(scratch, cut.files);
        const std::string found = Describe(scratch + "/Power");
        const std::string& acknowledged = states[cut.acknowledged];
        // The step under way when the power went may have reached the disk or not.
        const std::string& underWay = states[std::min(cut.acknowledged + 1, states.size() - 1)];
        EXPECT_TRUE(found == acknowledged || found == underWay)
            << "cut after " << cut.acknowledged << " acknowledged steps\nfound:    " << found
            << "\nexpected: " << acknowledged << "\nor:       " << underWay;
    }
    std::filesystem::remove_all(scratch);
}

TEST_F(FaultTest, AProcessKilledWhileFoldingAJournalAtOpenLosesNoCommit) {
    const std::string path = PathOf("Folded");
    MakeDatabase("Folded", "Key String, N Long,", {});
    // A writer that commits and dies without closing: its commits stay in the journal.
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

    const std::string scratch = MakeScratchFolder(true);
    FolderFiles fileAlone = left;
    fileAlone.erase("Folded.pdb-journal");
    WriteFiles(scratch, fileAlone);
    EXPECT_EQ(Describe(scratch + "/Folded"), "table:");
    WriteFiles(scratch, left);
    const std::string everything = Describe(scratch + "/Folded");
    ASSERT_EQ(everything.find("K3="), std::string::npos);
    ASSERT_NE(everything.find("K39=39"), std::string::npos);
    std::filesystem::remove_all(scratch);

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
// created again -- makes no sync at all, and while the machine runs it holds every commit.
TEST_F(FaultTest, AScratchDatabaseIsNeverSyncedYetHoldsItsCommits) {
    int syncs = 0;
    FollowFolder(folder_, [&] { ++syncs; });
    const std::string path = PathOf("Scratch");
    for (int build = 0; build < 2; ++build) {
        if (build > 0) ASSERT_TRUE(store_.DeleteDatabase(path, 0, 0));
        const Handle h = store_.CreateScratchDatabase(path, PackCode("DATA"), PackCode("Hrvl"));
        ASSERT_NE(h, 0);
        ASSERT_TRUE(store_.CreateTable(h, "Scratch", "Key String, N Long,"));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(store_.AddRecord(h));
            Put(h, i, build * 10 + i);
        }
        store_.Close(h);  // folds the journal into the file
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
