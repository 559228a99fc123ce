/*
 * Tests how FindMasInstallation tells an installation's kind from its marker files, and how names
 * under a folder are resolved without regard to case. Across the cases, the function reports an
 * installation when either marker is present. It sets the MAS 200 flag only when the startup file
 * is absent and the MAS 200 marker is present, and otherwise leaves the flag alone.
 */
#include "sync/mas_installation.h"

#include <gtest/gtest.h>

#include "sync/current_directory.h"
#include "sync/path_without_case.h"
#include "sync/tests/mas_folder.h"

namespace horavel::sync {
namespace {

using testing::MakeMasFolder;
using testing::MasKind;
using testing::TempFolder;

TEST(MasInstallationTest, KindIsDecidedByTheMarkerFiles) {
    TempFolder temp;
    const struct {
        MasKind kind;
        bool found;
        bool isMas200;  // as left after the call, starting from false
    } cases[] = {
        {MasKind::kMas90, true, false},
        {MasKind::kMas200, true, true},
        {MasKind::kBoth, true, false},
        {MasKind::kNone, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string mas = temp / ("mas" + std::to_string(n++));
        MakeMasFolder(mas, c.kind);
        bool isMas200 = false;
        // With both markers the startup file decides, so the kind is MAS 90 and the flag stays
        // false.
        EXPECT_EQ(FindMasInstallation(StartupPath(mas), mas, isMas200), c.found) << mas;
        EXPECT_EQ(isMas200, c.isMas200) << mas;
    }
}

TEST(MasInstallationTest, FlagIsLeftAloneWhenTheStartupFileExists) {
    TempFolder temp;
    MakeMasFolder(temp / "mas90", MasKind::kMas90);
    bool isMas200 = true;
    EXPECT_TRUE(FindMasInstallation(StartupPath(temp / "mas90"), temp / "mas90", isMas200));
    // The startup file exists, so a flag that was already true is not cleared.
    EXPECT_TRUE(isMas200);
}

TEST(MasInstallationTest, MarkersAndFoldersMatchWithoutRegardToCase) {
    TempFolder temp;
    testing::WriteFile(temp / "a/SOA/Startup.M4P", "");
    testing::WriteFile(temp / "b/HOME/WKSTATUS.FLP", "");
    testing::WriteFile(temp / "b/launcher/SOTA.INI", "");
    bool isMas200 = false;
    EXPECT_TRUE(FindMasInstallation(StartupPath(temp / "a"), temp / "a", isMas200));
    EXPECT_TRUE(FindMasInstallation(StartupPath(temp / "b"), temp / "b", isMas200));
    // The flag was set by the second call, since folder "b" has only the MAS 200 marker.
    EXPECT_TRUE(isMas200);
    // The helpers return names as they are spelt on disk, not as asked.
    EXPECT_EQ(HomeFolder(temp / "b"), temp / "b/HOME");
    EXPECT_EQ(ClientProgram(temp / "b"), temp / "b/HOME/pvxwin32.exe");
    EXPECT_EQ(LauncherSettings(temp / "b"), temp / "b/launcher/SOTA.INI");
}

TEST(MasInstallationTest, ExactSpellingWinsAndTheChoiceDoesNotDependOnListingOrder) {
    TempFolder temp;
    for (const char* name : {"home", "HOME", "Home", "hOME"}) {
        std::filesystem::create_directories(temp / name);
    }
    EXPECT_EQ(ResolveWithoutCase(temp.path(), "Home"), temp / "Home");
    // With no exact match, the first name in byte order wins. "HOME" sorts before "Home", "hOME"
    // and "home" because upper-case letters have lower byte values.
    EXPECT_EQ(ResolveWithoutCase(temp.path(), "HoMe"), temp / "HOME");  // first in byte order
    // A name that matches nothing on disk is returned joined as it was asked.
    EXPECT_EQ(ResolveWithoutCase(temp.path(), "nothing/Here"), temp / "nothing/Here");
}

TEST(MasInstallationTest, EmptyMasFolderIsTheRootNotTheCurrentDirectory) {
    TempFolder temp;
    MakeMasFolder(temp.path(), MasKind::kBoth);
    ScopedCurrentDirectory current;
    // The current directory holds both installations, so a resolution relative to it would find
    // them.
    ASSERT_TRUE(current.ChangeTo(temp.path()).ok());
    bool isMas200 = false;
    EXPECT_FALSE(FindMasInstallation(StartupPath(""), "", isMas200));
    // An empty folder resolves against "/", so the relative name becomes "/soa/startup.m4p".
    EXPECT_EQ(ResolveWithoutCase("", "soa/startup.m4p"), "/soa/startup.m4p");
}

}  // namespace
}  // namespace horavel::sync
