/*
 * Table-driven checks of the path text helpers, and of BrowseForMasFolder, which opens a chooser
 * beside the MAS folder and returns the chooser's pick or, when the chooser yields nothing, the
 * text already typed.
 */
#include "sync/path_text.h"

#include <gtest/gtest.h>

#include "sync/browse.h"
#include "sync/tests/fakes.h"

namespace horavel::sync {
namespace {

TEST(PathTextTest, NormalisePathCleansSeparators) {
    // Each row pairs typed text with its cleaned form: a run of separators shrinks to its first
    // one (so "a\/b" keeps the backslash), leading backslashes and trailing separators go, and a
    // lone "/" becomes empty.
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {R"(C:\\MAS\\\\)", R"(C:\MAS)"},
        {R"(\Apps/MAS90/)", "Apps/MAS90"},
        {R"(\\\Apps)", "Apps"},
        {R"(a\/b)", "a\\b"},
        {"//opt//mas90/", "/opt/mas90"},
        {"/opt/mas90", "/opt/mas90"},
        {R"(\/opt)", "/opt"},
        {"/", ""},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalisePath(c.typed), c.cleaned) << c.typed;
}

TEST(PathTextTest, BrowserStartsBesideTheMasFolder) {
    // The browser opens just after the folder that precedes the first MAS90 name, matched in any
    // case; surrounding spaces are trimmed, and "MAS9" is not a match.
    const struct {
        const char* current;
        const char* initial;
    } cases[] = {
        {"/srv/Apps/MAS90", "/srv/Apps/"},
        {"/srv/Apps/mas90", "/srv/Apps/"},
        {"/MAS90/x/Mas90/y", "/MAS90/x/"},
        {"  /srv/Apps  ", "/srv/Apps"},
        {"  MAS90", ""},
        {"/srv/MAS9", "/srv/MAS9"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(InitialBrowseFolder(c.current), c.initial) << c.current;
}

TEST(PathTextTest, PickedFolderGetsMas90Appended) {
    EXPECT_EQ(CandidateMasFolder("/srv/Apps"), "/srv/Apps/mas90");
    EXPECT_EQ(CandidateMasFolder("/"), "/mas90");
}

TEST(PathTextTest, BrowseReturnsTheCurrentTextWhenCancelled) {
    // With no scripted answers the chooser acts as cancelled; startedAt logs the folder each call
    // opened in, here both times the result of InitialBrowseFolder on the current text.
    testing::ScriptedChooser chooser;
    EXPECT_EQ(BrowseForMasFolder(chooser, "/srv/Apps/MAS90"), "/srv/Apps/MAS90");
    chooser.answers = {std::string("/opt")};
    EXPECT_EQ(BrowseForMasFolder(chooser, "/srv/Apps/MAS90"), "/opt");
    EXPECT_EQ(chooser.startedAt, (std::vector<std::string>{"/srv/Apps/", "/srv/Apps/"}));
}

}  // namespace
}  // namespace horavel::sync
