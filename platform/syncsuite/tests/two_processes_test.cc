// Two programs on one device at once, as a conduit and a sync program may be: every change of
// each lands, and a reader only ever finds whole database files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

constexpr int kWritesEach = 15;

class TwoProcessesTest : public testing::DeviceTest {};

// Adds kWritesEach records; true when all of them were written.
bool AddRecords(std::string_view tag) {
    auto database = OpenRecordDatabase("Shared", open_mode::kReadWrite);
    if (!database.ok()) return false;
    for (int i = 0; i < kWritesEach; ++i) {
        uint32_t id = 0;
        if (!database.value().Write(id, 0, 0, BytesOf(std::string(tag) + std::to_string(i))).ok())
            return false;
    }
    return true;
}

TEST_F(TwoProcessesTest, WritersInTwoProcessesLoseNothingAndReadersSeeWholeFiles) {
    ASSERT_TRUE(CreateRecordDatabase({"Shared", "Hrvl", "DATA"}, open_mode::kReadWrite).ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(AddRecords("child ") ? 0 : 1);

    const bool parentWrote = AddRecords("parent ");
    // Whatever moment the file is read at, it is a whole database.
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        const codec::Bytes file = ReadFile(FileOf("Shared"));
        ASSERT_TRUE(pdb::ParsePdb(file).ok());
    }
    ASSERT_TRUE(parentWrote);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto database = OpenRecordDatabase("Shared", open_mode::kRead);
    ASSERT_TRUE(database.ok());
    ASSERT_EQ(database.value().RecordCount().value(), 2 * kWritesEach);
    std::set<uint32_t> ids;
    std::set<std::string> texts;
    for (int32_t i = 0; i < 2 * kWritesEach; ++i) {
        auto record = database.value().ReadByIndex(i);
        ASSERT_TRUE(record.ok());
        ids.insert(record.value().uniqueId);
        texts.emplace(record.value().data.begin(), record.value().data.end());
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(2 * kWritesEach));
    EXPECT_EQ(texts.count("child 14") + texts.count("parent 14"), 2u);
}

// A scan in one process goes on over what another process changed between two of its reads,
// without any other call in between: records removed, rewritten and added, or the database
// deleted, or deleted and created anew.
TEST_F(TwoProcessesTest, AScanSeesWhatAnotherProcessChangedBetweenTwoOfItsReads) {
    auto write = [](RecordDatabase& database, uint32_t id, std::string_view text) {
        return database.Write(id, 0, 0, BytesOf(text)).ok();
    };
    struct Case {
        const char* what;
        std::function<bool()> change;  // run in the other process
        std::vector<std::string> rest;
        int32_t endError;  // of the read that ends the scan; 0 for its end
    };
    const Case cases[] = {
        {"r2 removed, r3 rewritten, r5 added",
         [&] {
             auto other = OpenRecordDatabase("Scanned", open_mode::kReadWrite);
             return other.ok() && other.value().Remove(2).ok() && write(other.value(), 3, "R3") &&
                    write(other.value(), 0, "r5");
         },
         {"R3", "r4", "r5"},
         0},
        {"deleted", [] { return DeleteDatabase("Scanned").ok(); }, {}, kErrorNotFound},
        {"deleted and created anew, empty",
         [] {
             return DeleteDatabase("Scanned").ok() &&
                    CreateRecordDatabase({"Scanned", "Hrvl", "DATA"}, open_mode::kReadWrite).ok();
         },
         {},
         0},
    };
    for (const bool modifiedOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modifiedOnly ? "ReadNextModified, " : "ReadNext, ") + c.what);
            auto created = CreateRecordDatabase({"Scanned", "Hrvl", "DATA"}, open_mode::kReadWrite);
            ASSERT_TRUE(created.ok());
            RecordDatabase scanner = std::move(created).value();
            for (const char* text : {"r1", "r2", "r3", "r4"}) ASSERT_TRUE(write(scanner, 0, text));
            auto next = [&] {
                return modifiedOnly ? scanner.ReadNextModified() : scanner.ReadNext();
            };
            ASSERT_EQ(next().value()->data, BytesOf("r1"));

            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) ::_exit(c.change() ? 0 : 1);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

            std::vector<std::string> rest;
            auto record = next();
            for (; record.ok() && record.value(); record = next())
                rest.emplace_back(record.value()->data.begin(), record.value()->data.end());
            EXPECT_EQ(rest, c.rest);
            EXPECT_EQ(ErrorNumber(record), c.endError);
            (void)DeleteDatabase("Scanned");
        }
    }
}

}  // namespace
}  // namespace horavel::syncsuite
