/*
 * Checks DeviceLayout's name escaping against hostile database names. Each escaped name must sit
 * directly in the databases or locks folder, decode to the exact original and differ from every
 * other escaped name. Temp files must start with a dot, which escaped names never do. Text the
 * escape never writes must decode to no name at all.
 */
#include "horavel/syncsuite/device_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace horavel::syncsuite {
namespace {

const std::vector<std::string> kHostileNames = {
    "/",        "..",      ".",      "../../etc/passwd", "a/b",    "a\\b",
    " spaced ", "%41",     "%",      ".hidden",          "x.tmp",  std::string("\x01\x7f\xff", 3),
    "MemoDB",   "Memo DB", "memodb", "Entry-Hrvl",       "device", "CON"};

TEST(DeviceLayoutTest, EscapedNamesStayInsideTheDatabasesFolderAndComeBackExactly) {
    const DeviceLayout layout("/device");
    std::set<std::string> seen;
    for (const std::string& name : kHostileNames) {
        SCOPED_TRACE(name);
        const std::string escaped = EscapeDatabaseName(name);
        EXPECT_EQ(escaped.find('/'), std::string::npos);
        EXPECT_NE(escaped.front(), '.');
        EXPECT_EQ(layout.DatabaseFile(escaped, DatabaseKind::kRecords).parent_path(),
                  layout.DatabasesFolder());
        EXPECT_EQ(layout.LockFile(escaped).parent_path(), layout.LocksFolder());
        EXPECT_EQ(UnescapeDatabaseName(escaped), name);
        // Case variants such as MemoDB and memodb must escape differently, or two databases would
        // share one file.
        EXPECT_TRUE(seen.insert(escaped).second) << "two names share a file";
    }
}

TEST(DeviceLayoutTest, TempFilesNeverTakeADatabaseFileName) {
    const DeviceLayout layout("/device");
    const auto temp = layout.TempFile(EscapeDatabaseName("x"), DatabaseKind::kRecords);
    EXPECT_EQ(temp.parent_path(), layout.DatabasesFolder());
    // Escaped names never begin with a dot, so a dot-led temp name cannot collide with any
    // database file.
    EXPECT_EQ(temp.filename().string().front(), '.');
}

TEST(DeviceLayoutTest, TextTheEscapeNeverWritesIsNotAName) {
    for (const std::string escaped : {"%4", "%zz", "%2f", "%41", ".x", "a/b", "a.pdb", "%"}) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(UnescapeDatabaseName(escaped), std::nullopt);
    }
}

}  // namespace
}  // namespace horavel::syncsuite
