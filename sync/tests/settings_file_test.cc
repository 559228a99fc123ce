/*
 * Tests the two-line settings file, MAS folder then client arguments, each line ended by CRLF.
 * Read failures come back as RunError values with run-time error numbers and leave the caller's
 * settings untouched; writes replace the whole file or, when refused, leave it as it was. A last
 * test shows QtSettingsStore entries persisting across instances.
 */
#include "sync/settings_file.h"

#include <gtest/gtest.h>

#include "sync/qt_settings_store.h"
#include "sync/tests/mas_folder.h"

namespace horavel::sync {
namespace {

using testing::TempFolder;

TEST(SettingsFileTest, LinesAreReadWithoutTheirCarriageReturns) {
    TempFolder temp;
    const std::string path = SettingsFilePath(temp.path());
    EXPECT_EQ(path, temp / "mas90.ini");
    testing::WriteFile(path, "/srv/MAS90\r\n\"args\" -ARG\r\n");
    SyncSettings settings;
    ASSERT_TRUE(ReadSyncSettings(path, settings).ok());
    EXPECT_EQ(settings.masFolder, "/srv/MAS90");
    EXPECT_EQ(settings.arguments, "\"args\" -ARG");
}

TEST(SettingsFileTest, FailuresCarryTheirRunTimeErrorNumbers) {
    TempFolder temp;
    const struct {
        const char* content;  // nullptr: no file
        const char* message;
    } cases[] = {
        {nullptr, "Error #53 (File not found)."},
        {"/srv/MAS90\r\n", "Error #62 (Input past end of file)."},
        {"", "Error #62 (Input past end of file)."},
    };
    for (const auto& c : cases) {
        const std::string path = temp / "mas90.ini";
        std::filesystem::remove(path);
        if (c.content != nullptr) testing::WriteFile(path, c.content);
        SyncSettings settings{"unchanged", "unchanged"};
        const RunError read = ReadSyncSettings(path, settings);
        EXPECT_EQ(read.Message(), c.message);
        // A failed read must not overwrite what the caller held.
        EXPECT_EQ(settings.masFolder, "unchanged");
    }
    SyncSettings settings;
    // A missing parent folder is reported apart from a missing file, through IsPathNotFound.
    EXPECT_TRUE(ReadSyncSettings(temp / "gone/mas90.ini", settings).IsPathNotFound());
}

TEST(SettingsFileTest, WrittenLinesEndInCarriageReturnLineFeed) {
    TempFolder temp;
    const std::string path = temp / "mas90.ini";
    // The old content is longer than the new, so the expected text also proves the file is
    // truncated and no old bytes remain.
    testing::WriteFile(path, "old text that is longer than the new\r\nold\r\nthird\r\n");
    ASSERT_TRUE(WriteSyncSettings(path, {"/srv/MAS90", "\"x\" y"}).ok());
    EXPECT_EQ(testing::ReadFile(path), "/srv/MAS90\r\n\"x\" y\r\n");
}

TEST(SettingsFileTest, LineBreakInsideALineIsRefusedAndTheOldFileKept) {
    TempFolder temp;
    const std::string path = temp / "mas90.ini";
    testing::WriteFile(path, "a\r\nb\r\n");
    // A bare LF inside the folder would add a line to the file; the write is refused whole.
    EXPECT_FALSE(WriteSyncSettings(path, {"/srv/evil\nfolder", "args"}).ok());
    EXPECT_EQ(testing::ReadFile(path), "a\r\nb\r\n");
}

TEST(SettingsStoreTest, EntriesOutliveTheStoreAndMissingOnesReadEmpty) {
    TempFolder temp;
    const QString file = QString::fromStdString(temp / "user.ini");
    {
        QtSettingsStore store(file);
        EXPECT_EQ(store.Get("MAS200", "Host"), "");
        store.Set("MAS200", "Host", "srv \"one\"");
        store.Set("MAS200", "Port", "");
    }
    QtSettingsStore again(file);
    EXPECT_EQ(again.Get("MAS200", "Host"), "srv \"one\"");
    // A value stored empty reads the same as one never stored.
    EXPECT_EQ(again.Get("MAS200", "Port"), "");
    EXPECT_EQ(again.Get("Other", "Host"), "");
}

}  // namespace
}  // namespace horavel::sync
