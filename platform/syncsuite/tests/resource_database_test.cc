/*
 * Exercises the resource database through a fixture that creates it read-write. Resources are
 * keyed by type and id, and writing the same pair again replaces the data. They can be walked in
 * order or fetched by index. They are saved as a file whose header marks a resource database. A
 * read-only open refuses every change.
 */
#include "horavel/syncsuite/resource_database.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "horavel/syncsuite/database_manager.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

class ResourceDatabaseTest : public testing::DeviceTest {
  protected:
    // Creation failure is reported with EXPECT_TRUE, not ASSERT_TRUE, because googletest's ASSERT
    // macros can only be used in functions returning void.
    ResourceDatabase Create() {
        auto database =
            CreateResourceDatabase({"Saved Preferences", "psys", "sprf"}, open_mode::kReadWrite);
        EXPECT_TRUE(database.ok());
        return std::move(database).value();
    }
};

TEST_F(ResourceDatabaseTest, ResourcesAreNamedByTypeAndId) {
    ResourceDatabase database = Create();
    ASSERT_TRUE(database.Write("Hrvl", 7, BytesOf("seven")).ok());
    ASSERT_TRUE(database.Write("Hrvl", 8, BytesOf("eight")).ok());
    ASSERT_TRUE(database.Write("Othr", 7, BytesOf("other")).ok());
    // Same type and id as the first write, so it replaces that data instead of adding a resource.
    // Four writes leave 3 resources, and "Othr" 7 stays apart from "Hrvl" 7.
    ASSERT_TRUE(database.Write("Hrvl", 7, BytesOf("SEVEN")).ok());
    EXPECT_EQ(database.ResourceCount().value(), 3);
    EXPECT_EQ(database.Read("Hrvl", 7).value(), BytesOf("SEVEN"));
    EXPECT_EQ(database.Read("Othr", 7).value(), BytesOf("other"));

    ASSERT_TRUE(database.Remove("Hrvl", 8).ok());
    EXPECT_EQ(ErrorNumber(database.Read("Hrvl", 8)), kErrorNotFound);
    // Removing a resource that is already gone is an error, not a silent no-op.
    EXPECT_EQ(ErrorNumber(database.Remove("Hrvl", 8)), kErrorNotFound);
    EXPECT_EQ(database.ResourceCount().value(), 2);

    // Each pair must be refused for both writing and reading. The types have three, five or no
    // characters, and the ids lie one below and one above the range 0 to 65535.
    for (const auto& [type, id] : std::vector<std::pair<std::string, int32_t>>{
             {"Hrv", 1}, {"Hrvlx", 1}, {"", 1}, {"Hrvl", -1}, {"Hrvl", 65536}}) {
        EXPECT_EQ(ErrorNumber(database.Write(type, id, BytesOf("x"))), kErrorInvalidArgument)
            << type << " " << id;
        EXPECT_EQ(ErrorNumber(database.Read(type, id)), kErrorInvalidArgument);
    }
}

TEST_F(ResourceDatabaseTest, SequentialReadingWalksEveryResourceThenReachesTheEnd) {
    ResourceDatabase database = Create();
    ASSERT_TRUE(database.Write("Hrvl", 1, BytesOf("a")).ok());
    ASSERT_TRUE(database.Write("Hrvl", 2, BytesOf("b")).ok());
    std::vector<std::pair<std::string, uint16_t>> seen;
    // ReadNext marks the end with an ok result holding no resource, not with an error, and the
    // loop stops there.
    for (;;) {
        auto next = database.ReadNext();
        ASSERT_TRUE(next.ok());
        if (!next.value()) break;
        seen.emplace_back(next.value()->type, next.value()->id);
    }
    EXPECT_TRUE(database.AtEnd());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint16_t>>{{"Hrvl", 1}, {"Hrvl", 2}}));
    // Reading by index ignores the sequential position, which is already at the end. Index 2 is
    // one past the last of the two resources.
    EXPECT_EQ(database.ReadByIndex(1).value().data, BytesOf("b"));
    EXPECT_EQ(ErrorNumber(database.ReadByIndex(2)), kErrorNotFound);
    // Only ResetIterator brings the walk back to the first resource.
    database.ResetIterator();
    EXPECT_EQ(database.ReadNext().value()->id, 1);
}

TEST_F(ResourceDatabaseTest, TheFileOnDiskIsAResourceDatabase) {
    ResourceDatabase database = Create();
    // An id of 300 is above 255, so the check on the parsed entry shows that the whole id is
    // stored.
    ASSERT_TRUE(database.Write("Hrvl", 300, BytesOf("\x01\x02")).ok());
    const codec::Bytes file = ReadFile(FileOf("Saved Preferences", DatabaseKind::kResources));
    auto parsed = pdb::ParsePdb(file);  // views into `file`
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.value().header.IsResourceDatabase());
    ASSERT_EQ(parsed.value().EntryCount(), 1u);
    EXPECT_EQ(pdb::CodeText(parsed.value().Entry(0).resourceType), "Hrvl");
    EXPECT_EQ(parsed.value().Entry(0).resourceId, 300);
    EXPECT_EQ(parsed.value().Entry(0).data.size(), 2u);
}

TEST_F(ResourceDatabaseTest, AReadOnlyOpenChangesNothing) {
    { ASSERT_TRUE(Create().Write("Hrvl", 1, BytesOf("a")).ok()); }
    // Reopened read-only after the read-write handle from the line above was destroyed. Both
    // changes are refused, and the data written earlier stays.
    auto database = OpenResourceDatabase("Saved Preferences", open_mode::kRead);
    ASSERT_TRUE(database.ok());
    EXPECT_EQ(ErrorNumber(database.value().Write("Hrvl", 1, BytesOf("b"))), kErrorAccessDenied);
    EXPECT_EQ(ErrorNumber(database.value().Remove("Hrvl", 1)), kErrorAccessDenied);
    EXPECT_EQ(database.value().Read("Hrvl", 1).value(), BytesOf("a"));
}

}  // namespace
}  // namespace horavel::syncsuite
