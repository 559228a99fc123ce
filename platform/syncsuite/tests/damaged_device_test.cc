// Damaged and truncated device files: every one gives an error, none a crash, and nothing on
// the device changes because of it.
#include <gtest/gtest.h>

#include "big_endian.h"
#include "device_fixture.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::syncsuite {
namespace {

using testing::BytesOf;
using testing::ErrorNumber;

// GoodFile is a valid two-record database named Entry, with unique ids 1 and 2. Truncated gives
// its first length bytes and needs a length no larger than the file.
class DamagedDeviceTest : public testing::DeviceTest {
  protected:
    codec::Bytes GoodFile() const {
        return RecordFile("Entry", {{0x40, 1, "first record"}, {0x00, 2, "second"}});
    }
    codec::Bytes Truncated(size_t length) const {
        const codec::Bytes file = GoodFile();
        return codec::Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    }
};

TEST_F(DamagedDeviceTest, DamagedDatabaseFilesAreReportedAsDamaged) {
    // Each helper starts from a fresh GoodFile and alters one field, so every case has exactly one
    // fault.
    auto withByte = [this](size_t offset, uint8_t value) {
        codec::Bytes file = GoodFile();
        file[offset] = value;
        return file;
    };
    auto withEntryCount = [this](uint16_t count) {
        codec::Bytes file = GoodFile();
        // A count of 5000 entries puts the entry list far past the end of the short file.
        pdb::Put16(file.data() + pdb::kEntryCountOffset, count);
        return file;
    };
    auto withFirstOffset = [this](uint32_t offset) {
        codec::Bytes file = GoodFile();
        // The first entry follows the header directly, so this patches the data offset of the
        // first record.
        pdb::Put32(file.data() + pdb::kHeaderSize + pdb::kRecordEntryDataOffset, offset);
        return file;
    };
    struct Case {
        const char* what;
        codec::Bytes file;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"half a header", Truncated(40)},
        {"entry list past the end", withEntryCount(5000)},
        {"record data before the entry list", withFirstOffset(10)},
        {"record data past the end", withFirstOffset(0x7FFFFFFF)},
        {"resource attribute in a record file", withByte(pdb::kAttributesOffset + 1, 0x01)},
        {"unique id 0", RecordFile("Entry", {{0x40, 0, "x"}})},
        {"two records with one id", RecordFile("Entry", {{0x40, 9, "x"}, {0x40, 9, "y"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(FileOf("Entry"), c.file);
        auto opened = OpenRecordDatabase("Entry", open_mode::kReadWrite);
        // Even when opened read-write, the file must fail as damaged, be named in the description,
        // and keep its bytes untouched.
        ASSERT_EQ(ErrorNumber(opened), kErrorDamaged);
        EXPECT_NE(opened.error().description.find("Entry.pdb"), std::string::npos);
        EXPECT_EQ(ReadFile(FileOf("Entry")), c.file) << "the damaged file is left as it was";
    }
}

TEST_F(DamagedDeviceTest, EveryTruncationOpensOrIsDamagedNeverAnythingElse) {
    const codec::Bytes good = GoodFile();
    // Every prefix from 0 bytes to one byte short of the whole file is tried; each must either
    // fail with kErrorDamaged or open with both records.
    for (size_t length = 0; length < good.size(); ++length) {
        WriteFile(FileOf("Entry"), codec::ByteView(good).first(length));
        auto opened = OpenRecordDatabase("Entry", open_mode::kRead);
        if (!opened.ok()) {
            EXPECT_EQ(opened.error().number, kErrorDamaged) << length;
            continue;
        }
        // A cut inside the last record's bytes still reads: the record is shorter.
        auto count = opened.value().RecordCount();
        ASSERT_TRUE(count.ok()) << length;
        EXPECT_EQ(count.value(), 2) << length;
    }
}

TEST_F(DamagedDeviceTest, AFileDamagedUnderAnOpenAdapterIsReportedAndNotOverwritten) {
    WriteFile(FileOf("Entry"), GoodFile());
    auto database = OpenRecordDatabase("Entry", open_mode::kReadWrite);
    ASSERT_TRUE(database.ok());
    const codec::Bytes garbage = BytesOf(
        "this is not a database at all, not even close to one, "
        "and it is long enough to pass the header size check");
    WriteFile(FileOf("Entry"), garbage);
    // The test expects the adapter, already open, to notice the replaced file on its next read and
    // its next write, and the refused write to leave the garbage as it is.
    EXPECT_EQ(ErrorNumber(database.value().ReadByIndex(0)), kErrorDamaged);
    uint32_t id = 0;
    EXPECT_EQ(ErrorNumber(database.value().Write(id, 0, 0, BytesOf("x"))), kErrorDamaged);
    EXPECT_EQ(ReadFile(FileOf("Entry")), garbage);

    WriteFile(FileOf("Entry"), GoodFile());
    // Putting the good file back makes the same adapter work again, so damage does not stick to
    // it.
    EXPECT_EQ(database.value().RecordCount().value(), 2);
}

TEST_F(DamagedDeviceTest, ResourceFilesAreCheckedToo) {
    pdb::PdbHeader header;
    header.name = "Saved Preferences";
    header.attributes = pdb::kDatabaseResource;
    const uint8_t data[] = {1, 2};
    // Two resources with the same type code and id make the file damaged, even though each entry
    // on its own is well formed.
    const std::vector<pdb::PdbEntry> twins = {{0, 0, 0x48727643, 1, data},
                                              {0, 0, 0x48727643, 1, data}};
    auto file = pdb::WritePdb(header, {}, {}, twins);
    ASSERT_TRUE(file.ok());
    WriteFile(FileOf("Saved Preferences", DatabaseKind::kResources), file.value());
    EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Saved Preferences", open_mode::kRead)),
              kErrorDamaged);

    header.attributes = 0;  // a record file under the resource file's name
    auto records = pdb::WritePdb(header, {}, {}, {});
    ASSERT_TRUE(records.ok());
    WriteFile(FileOf("Saved Preferences", DatabaseKind::kResources), records.value());
    EXPECT_EQ(ErrorNumber(OpenResourceDatabase("Saved Preferences", open_mode::kRead)),
              kErrorDamaged);
}

TEST_F(DamagedDeviceTest, AnOversizedFileIsReportedWithoutBeingLoaded) {
    WriteFile(FileOf("Entry"), GoodFile());
    // resize_file extends the file to 300 << 20 = 314,572,800 bytes without writing data, and the
    // open must fail as damaged.
    std::filesystem::resize_file(FileOf("Entry"), std::uintmax_t{300} << 20);  // sparse
    EXPECT_EQ(ErrorNumber(OpenRecordDatabase("Entry", open_mode::kRead)), kErrorDamaged);
    ASSERT_TRUE(WriteHotSyncUser(device_, {1, "Ana"}).ok());
    ASSERT_TRUE(CurrentHotSyncUser().ok());
    // Still a good first line, but far more than a user file ever holds.
    WriteFile(device_ / "hotsync-user", BytesOf("1\n" + std::string(std::size_t{1} << 20, ' ')));
    EXPECT_EQ(ErrorNumber(CurrentHotSyncUser()), kErrorDamaged);
}

TEST_F(DamagedDeviceTest, FoldersInTheWayGiveErrors) {
    std::filesystem::create_directories(FileOf("Entry"));
    EXPECT_EQ(ErrorNumber(OpenRecordDatabase("Entry", open_mode::kRead)), kErrorDamaged);

    std::filesystem::remove_all(Layout().DatabasesFolder());
    WriteFile(device_ / "databases", BytesOf("a file where the folder belongs"));
    // With a regular file where the databases folder belongs, creation fails with some nonzero
    // error and the file keeps its bytes.
    EXPECT_NE(ErrorNumber(CreateRecordDatabase({"New", "Hrvl", "DATA"}, 192)), 0);
    EXPECT_EQ(ReadFile(device_ / "databases"), BytesOf("a file where the folder belongs"));
}

}  // namespace
}  // namespace horavel::syncsuite
