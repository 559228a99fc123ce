// Two programs on one device at once, as a conduit and a sync program may be: every change of
// each lands, and a reader only ever finds whole database files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "device_fixture.h"
#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;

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

}  // namespace
}  // namespace horavel::syncsuite
