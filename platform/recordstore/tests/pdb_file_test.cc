/*
 * Checks the PDB layer on its own, with no store. SmallFile writes a three-entry file through
 * WritePdb, and the tests read it back with ParsePdb, either unchanged or with one header or
 * entry-list field overwritten by the big-endian Put helpers. A damaged layout must fail with
 * kErrorDamagedDatabase and a description naming its fault, and RecordIdsRise must judge each id
 * sequence built this way. WritePdb must refuse more entries than kMaxEntries with
 * kErrorDatabaseFull.
 */
#include "pdb_file.h"

#include <gtest/gtest.h>

#include "big_endian.h"
#include "store_errors.h"

namespace horavel::pdb {
namespace {

const Bytes kAppInfo{1, 2, 3};
const Bytes kFirst{'a', 0};
const Bytes kSecond{};
const Bytes kThird{'c', 'c', 0};

// Each entry gives attributes, unique id, resource type, resource id and data. The second entry
// has empty data, and the third has 0xFFFFFF, the largest 24-bit id. `resources` sets
// kDatabaseResource, so the same entries are laid out as resources.
Bytes SmallFile(bool resources) {
    PdbHeader header;
    header.name = "Small";
    header.attributes = resources ? kDatabaseResource : 0;
    header.type = 0x44415441;
    header.creator = 0x4872766C;
    header.modificationNumber = 9;
    header.uniqueIdSeed = 40;
    const PdbEntry entries[] = {{0x41, 7, 0x636F6465, 1, kFirst},
                                {0x02, 8, 0x636F6465, 2, kSecond},
                                {0x00, 0xFFFFFF, 0x64617461, 3, kThird}};
    auto file = WritePdb(header, kAppInfo, {}, entries);
    EXPECT_TRUE(file.ok());
    return file.value();
}

TEST(PdbFile, RecordDatabasesReadBackAsWritten) {
    const Bytes file = SmallFile(false);
    // The size adds the header, three list entries and the gap after the list, then the data: 3
    // bytes of app info and records of 2, 0 and 3 bytes. There is no sort info.
    EXPECT_EQ(file.size(), kHeaderSize + 3 * kRecordEntrySize + kListGapSize + 3 + 2 + 0 + 3);
    auto parsed = ParsePdb(file);
    ASSERT_TRUE(parsed.ok());
    const PdbContents& c = parsed.value();
    EXPECT_EQ(c.header.name, "Small");
    EXPECT_EQ(CodeText(c.header.type), "DATA");
    EXPECT_EQ(c.header.modificationNumber, 9u);
    EXPECT_EQ(c.header.uniqueIdSeed, 40u);
    EXPECT_TRUE(std::equal(c.appInfo.begin(), c.appInfo.end(), kAppInfo.begin(), kAppInfo.end()));
    EXPECT_TRUE(c.sortInfo.empty());
    ASSERT_EQ(c.EntryCount(), 3u);
    const Bytes* data[] = {&kFirst, &kSecond, &kThird};
    const uint32_t ids[] = {7, 8, 0xFFFFFF};
    const uint8_t attributes[] = {0x41, 0x02, 0x00};
    for (size_t i = 0; i < 3; ++i) {
        const PdbEntry e = c.Entry(i);
        EXPECT_EQ(e.uniqueId, ids[i]);
        EXPECT_EQ(e.attributes, attributes[i]);
        EXPECT_TRUE(std::equal(e.data.begin(), e.data.end(), data[i]->begin(), data[i]->end()));
    }
}

TEST(PdbFile, ResourceDatabasesReadBackAsWritten) {
    const Bytes file = SmallFile(true);
    auto parsed = ParsePdb(file);
    ASSERT_TRUE(parsed.ok());
    const PdbEntry e = parsed.value().Entry(2);
    EXPECT_EQ(CodeText(e.resourceType), "data");
    EXPECT_EQ(e.resourceId, 3);
    EXPECT_EQ(e.data.size(), 3u);
}

TEST(PdbFile, DamagedLayoutsFailWithTheirReason) {
    const Bytes good = SmallFile(false);
    // Copies `good` and writes a 2- or 4-byte big-endian value at `offset`; any other size leaves
    // the copy unchanged.
    auto with = [&](size_t offset, uint32_t value, size_t size) {
        Bytes file = good;
        if (size == 2) Put16(file.data() + offset, static_cast<uint16_t>(value));
        if (size == 4) Put32(file.data() + offset, value);
        return file;
    };
    // Offset of the first list entry's data-offset field; each further kRecordEntrySize reaches
    // the same field of the next entry.
    const size_t entry0 = kHeaderSize + kRecordEntryDataOffset;
    // Each damage must be reported with its own reason. For example, an entry count of 0x4000 asks
    // for far more list bytes than the file holds, and a data offset of 90 on the second entry
    // lies before where the first entry's data begins.
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {Bytes(good.begin(), good.begin() + 77), "shorter than its 78-byte header"},
        {with(kEntryCountOffset, 0x4000, 2), "the entry list runs past the end"},
        {with(entry0 + kRecordEntrySize, 90, 4), "starts before the one listed ahead"},
        {with(entry0, static_cast<uint32_t>(good.size() + 1), 4), "past the end of the file"},
        {with(entry0 + 2 * kRecordEntrySize, static_cast<uint32_t>(good.size() + 1), 4),
         "past the end of the file"},
        // Past the end, then back: the first entry at fault is named.
        {with(entry0 + kRecordEntrySize, static_cast<uint32_t>(good.size() + 1), 4),
         "past the end of the file"},
        {with(entry0 + kRecordEntrySize, 0xFFFFFFFF, 4), "past the end of the file"},
        {with(kAppInfoOffset, 1, 4), "starts before"},
        {with(kNextListOffset, 1, 4), "chained entry lists"},
    };
    for (const auto& c : cases) {
        auto parsed = ParsePdb(c.file);
        ASSERT_FALSE(parsed.ok()) << c.reason;
        EXPECT_EQ(parsed.error().number, store::kErrorDamagedDatabase);
        EXPECT_NE(parsed.error().description.find(c.reason), std::string::npos)
            << parsed.error().description << " (expected: " << c.reason << ")";
    }
}

TEST(PdbFile, TheListCheckTellsWhetherRecordIdsRise) {
    const Bytes good = SmallFile(false);  // ids 7, 8, 0xFFFFFF
    // Copies `good` with the 24-bit unique id of entry `entry` replaced by `id`.
    auto withId = [&](size_t entry, uint32_t id) {
        Bytes file = good;
        Put24(file.data() + kHeaderSize + entry * kRecordEntrySize + kRecordEntryUniqueId, id);
        return file;
    };
    // Ids must rise strictly and be nonzero. A repeated 7, a drop to 1, an id of 0 or a second
    // 0xFFFFFF each fail, while 1, 8, 0xFFFFFF still rises.
    const struct {
        Bytes file;
        bool rise;
    } cases[] = {
        {good, true},
        {withId(1, 7), false},
        {withId(2, 1), false},
        {withId(0, 0), false},  // no record has the id 0
        {withId(1, 0xFFFFFF), false},
        {withId(0, 1), true},
    };
    for (const auto& c : cases) {
        auto parsed = ParsePdb(c.file);
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.value().RecordIdsRise(), c.rise);
    }
}

TEST(PdbFile, MoreThanTheFormatsLimitOfEntriesIsRefused) {
    // kMaxEntries + 1 default entries. The count alone must be refused, with kErrorDatabaseFull
    // rather than a damage error.
    std::vector<PdbEntry> entries(kMaxEntries + 1);
    auto file = WritePdb(PdbHeader{}, {}, {}, entries);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().number, store::kErrorDatabaseFull);
}

}  // namespace
}  // namespace horavel::pdb
