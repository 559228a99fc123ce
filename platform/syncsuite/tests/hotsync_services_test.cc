// What the handheld offers a HotSync besides reading and writing records: removing sets of
// records, clearing their modified flags, application preferences and conduit registrations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "horavel/syncsuite/conduits.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/preferences.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

class HotSyncServicesTest : public testing::DeviceTest {};

// The bytes of every record, in index order.
std::vector<std::string> Texts(RecordDatabase& database) {
    // Reads by index from 0 up to RecordCount, so the order is the database's index order and the
    // sequential cursor is not used.
    std::vector<std::string> texts;
    for (int32_t i = 0; i < database.RecordCount().value(); ++i) {
        const Bytes data = database.ReadByIndex(i).value().data;
        texts.emplace_back(data.begin(), data.end());
    }
    return texts;
}

// Each case starts from four records: a1 and a2 modified, in categories 1 and 2, and b1 and b2
// unmodified. RemoveSet removes records whose attributes include the given bits and whose category
// matches, kAllCategories matching any. For example, 0x40 in category 1 removes only a1, leaving
// a2, b1 and b2. Attributes 0 match every record, so 0 in kAllCategories removes all four.
TEST_F(HotSyncServicesTest, RemoveSetTakesTheRecordsOfACategoryWithTheGivenBits) {
    // name, category, and whether the record is left modified
    struct Placed {
        const char* text;
        int32_t category;
        bool modified;
    };
    const Placed placed[] = {{"a1", 1, true}, {"a2", 2, true}, {"b1", 1, false}, {"b2", 2, false}};
    struct Case {
        int32_t attributes, category;
        std::vector<std::string> left;
    };
    const Case cases[] = {{0, 2, {"a1", "b1"}},
                          {0x40, kAllCategories, {"b1", "b2"}},
                          {0x40, 1, {"a2", "b1", "b2"}},
                          {0, kAllCategories, {}}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own database so one case's removals do not carry into the next.
        auto database = CreateRecordDatabase({"Set" + std::to_string(n++), "Hrvl", "DATA"},
                                             open_mode::kReadWrite);
        ASSERT_TRUE(database.ok());
        for (const Placed& p : placed) {
            uint32_t id = 0;
            ASSERT_TRUE(database.value().Write(id, p.category, 0, BytesOf(p.text)).ok());
        }
        // Reading one record moves the cursor off the start, so the check after RemoveSet shows
        // the removal put it back.
        ASSERT_TRUE(database.value().ReadNext().ok());
        // Every write marks a record; clearing and rewriting leaves only the a-records marked.
        ASSERT_TRUE(database.value().ResetModifiedFlags().ok());
        // Records come back in write order, so placed[i] matches index i. Writing a record with
        // its own id, category and data sets its modified bit again.
        for (int32_t i = 0; i < 4; ++i) {
            const Record record = database.value().ReadByIndex(i).value();
            uint32_t id = record.uniqueId;
            if (placed[i].modified) {
                ASSERT_TRUE(database.value().Write(id, record.category, 0, record.data).ok());
            }
        }
        ASSERT_TRUE(database.value().RemoveSet(c.attributes, c.category).ok());
        EXPECT_EQ(Texts(database.value()), c.left) << c.attributes << " in " << c.category;
        auto first = database.value().ReadNext();
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first.value().has_value(), !c.left.empty()) << "the cursor starts again";
    }
    auto database = OpenRecordDatabase("Set0", open_mode::kReadWrite);
    // Category 16 is past the 0 to 15 range and attributes 256 do not fit a byte; both are
    // refused.
    EXPECT_EQ(ErrorNumber(database.value().RemoveSet(0, 16)), kErrorInvalidArgument);
    EXPECT_EQ(ErrorNumber(database.value().RemoveSet(256, 0)), kErrorInvalidArgument);
}

TEST_F(HotSyncServicesTest, ResetModifiedFlagsKeepsTheOtherBits) {
    // The first record is modified, secret (0x10) and in category 3. After the reset only the
    // modified bit is gone, so its attributes read 0x10 and its category stays 3.
    PlaceRecordDatabase("Notes", {{0x40 | 0x10 | 3, 1, "secret"}, {0x40, 2, "plain"}}, 2);
    auto database = OpenRecordDatabase("Notes", 208);
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(database.value().ResetModifiedFlags().ok());
    EXPECT_FALSE(database.value().ReadNextModified().value().has_value());
    const Record secret = database.value().ReadByIndex(0).value();
    EXPECT_EQ(secret.attributes, 0x10);
    EXPECT_EQ(secret.category, 3);

    auto readOnly = OpenRecordDatabase("Notes", open_mode::kRead);
    // Clearing flags is a write, so an adapter opened only for reading is refused.
    EXPECT_EQ(ErrorNumber(readOnly.value().ResetModifiedFlags()), kErrorAccessDenied);
}

// Saved and unsaved preferences with the same creator and id are kept apart. The saved ones live
// in the resource database kSavedPreferences.
TEST_F(HotSyncServicesTest, PreferencesCarryTheirVersionAndKeepToTheirDatabase) {
    EXPECT_EQ(ErrorNumber(ReadAppPreference("Hrvl", 1, true)), kErrorNotFound);
    ASSERT_TRUE(WriteAppPreference("Hrvl", 1, true, -2, BytesOf("saved")).ok());
    ASSERT_TRUE(WriteAppPreference("Hrvl", 1, false, 7, BytesOf("unsaved")).ok());

    auto saved = ReadAppPreference("Hrvl", 1, true);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value().version, -2);
    EXPECT_EQ(saved.value().data, BytesOf("saved"));
    EXPECT_EQ(ReadAppPreference("Hrvl", 1, false).value().data, BytesOf("unsaved"));
    EXPECT_EQ(ErrorNumber(ReadAppPreference("Othr", 1, true)), kErrorNotFound);

    auto file = OpenResourceDatabase(kSavedPreferences, open_mode::kRead);
    ASSERT_TRUE(file.ok());
    // The stored resource is the version as two big-endian bytes, -2 giving 0xFF 0xFE, followed by
    // the data.
    EXPECT_EQ(file.value().Read("Hrvl", 1).value(), (Bytes{0xFF, 0xFE, 's', 'a', 'v', 'e', 'd'}));

    // A three-character creator and an id of 65536, which does not fit 16 bits, are both refused.
    for (const auto& [creator, id] : {std::pair{"Hrv", 1}, std::pair{"Hrvl", 65536}}) {
        EXPECT_EQ(ErrorNumber(WriteAppPreference(creator, id, true, 0, {})), kErrorInvalidArgument);
    }
    // After EndHotSync, preference calls fail with kErrorNotInHotSync.
    EndHotSync();
    EXPECT_EQ(ErrorNumber(ReadAppPreference("Hrvl", 1, true)), kErrorNotInHotSync);
}

TEST_F(HotSyncServicesTest, ConduitRegistrationsReadBackAndDamageIsReported) {
    const ConduitInfo info{"Hrvl", "conduit.so", "Horavel", "f", "Entries-Hrvl",
                           "Dana", "Time",       "Info",    -3};
    ASSERT_TRUE(RegisterConduit(device_, info).ok());
    auto found = FindConduit("Hrvl");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), info);

    // In this hand-written registration, a Priority that is not a number reads as no priority. A
    // value is everything after the first equals sign, so Title=a=b gives a=b.
    WriteFile(Layout().ConduitFile("Bad1"), BytesOf("Priority=high\r\nTitle=a=b\r\n"));
    auto odd = FindConduit("Bad1");
    ASSERT_TRUE(odd.ok());
    EXPECT_FALSE(odd.value().priority.has_value());
    EXPECT_EQ(odd.value().title, "a=b");

    // An oversized registration file is reported as unreadable.
    WriteFile(Layout().ConduitFile("Big1"), Bytes(70 * 1024, 'x'));
    EXPECT_EQ(ErrorNumber(FindConduit("Big1")), kErrorConduitUnreadable);
    EXPECT_EQ(ErrorNumber(FindConduit("None")), kErrorConduitNotFound);
    // The four-character creators used here are accepted; Horavel, with seven characters, is
    // refused as an invalid argument.
    EXPECT_EQ(ErrorNumber(FindConduit("Horavel")), kErrorInvalidArgument);

    ConduitInfo twoLines = info;
    // A newline in a value would add its own line, here a Priority, to the line-based file, so
    // RegisterConduit refuses it.
    twoLines.title = "a\nPriority=9";
    EXPECT_EQ(ErrorNumber(RegisterConduit(device_, twoLines)), kErrorInvalidArgument);
    EndHotSync();
    EXPECT_EQ(ErrorNumber(FindConduit("Hrvl")), kErrorNotInHotSync);
}

}  // namespace
}  // namespace horavel::syncsuite
