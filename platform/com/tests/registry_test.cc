/*
 * These tests cover the registry file: where it is found from the environment, finding entries by
 * ProgID in any case, replacing an entry on re-registration, and unregistering by library path and
 * CLSID. They also check that a damaged file is reported and left byte for byte as it was, and
 * that entries that could never load are refused before anything is written. Each TEST_F gets a
 * fresh, absent registry file from ScratchRegistry, so no test sees another's entries.
 */
#include "horavel/com/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "scratch_registry.h"

namespace horavel::com {
namespace {

namespace fs = std::filesystem;

// Both entries name the same library path, so one Unregister call for that path can remove both at
// once.
const Registration kDatabase{"Pellatonlib.clsPalmDatabase",
                             "{11111111-2222-3333-4444-555555555555}", "/opt/a/Pellatonlib.so"};
const Registration kAdapter{"Pellatonlib.clsPalmRecordAdapter",
                            "{11111111-2222-3333-4444-666666666666}", "/opt/a/Pellatonlib.so"};

// Reads the raw bytes, so a damaged file can be compared exactly with the text the test wrote.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Registry : public ::testing::Test {
  protected:
    testing::ScratchRegistry scratch_;
};

// The order is HORAVEL_COM_REGISTRY, then XDG_CONFIG_HOME only when it is absolute ("relative" is
// passed over), then HOME/.config; with none of these set the lookup fails.
TEST(RegistryLocation, OverrideThenXdgThenHome) {
    ::setenv("HORAVEL_COM_REGISTRY", "/tmp/chosen.json", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(RegistryPath().value(), fs::path("/tmp/chosen.json"));
    ::unsetenv("HORAVEL_COM_REGISTRY");
    EXPECT_EQ(RegistryPath().value(), fs::path("/xdg/horavel/com-registry.json"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(RegistryPath().value(), fs::path("/home/someone/.config/horavel/com-registry.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_FALSE(RegistryPath().ok());
}

TEST_F(Registry, MissingFileHoldsNothing) {
    EXPECT_TRUE(ReadRegistry().value().empty());
    auto found = FindRegistration("Pellatonlib.clsPalmDatabase");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().number, kCannotCreateObject);
}

TEST_F(Registry, RegisteredClassesAreFoundByProgIdWithoutRegardToCase) {
    ASSERT_TRUE(Register({kDatabase, kAdapter}));
    auto found = FindRegistration("PELLATONLIB.CLSPALMDATABASE");
    ASSERT_TRUE(found);
    EXPECT_EQ(found.value(), kDatabase);
    EXPECT_EQ(ReadRegistry().value().size(), 2u);
    // Only the whole file is ever in place.
    for (const auto& entry : fs::directory_iterator(scratch_.path().parent_path())) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// The second Register has the same CLSID, a differently cased ProgID and a new library, and it
// replaces the first entry. Unregister then removes only the entries that still name /opt/a, so
// the moved class survives.
TEST_F(Registry, ReRegisteringReplacesAndUnregisteringTakesOnlyThatLibrary) {
    ASSERT_TRUE(Register({kDatabase, kAdapter}));
    Registration moved = kDatabase;
    moved.progid = "pellatonlib.CLSPALMDATABASE";
    moved.library = "/opt/b/Pellatonlib.so";
    ASSERT_TRUE(Register({moved}));
    EXPECT_EQ(FindRegistration("Pellatonlib.clsPalmDatabase").value().library, moved.library);

    ASSERT_TRUE(Unregister("/opt/a/Pellatonlib.so", {kDatabase.clsid, kAdapter.clsid}));
    EXPECT_FALSE(FindRegistration(kAdapter.progid));
    EXPECT_TRUE(FindRegistration(kDatabase.progid));  // served from /opt/b, kept
}

// The five texts are not JSON, a JSON array, the wrong format name, a wrong value type under
// progids, and a non-string progid. Each must fail with kPathFileAccessError and leave the file's
// bytes unchanged. A lookup then fails with kCannotCreateObject rather than reading past the
// damage.
TEST_F(Registry, DamagedFileIsReportedAndLeftAlone) {
    // ScratchRegistry creates only the outer folder, so the registry subfolder is made here before
    // a file is written into it.
    fs::create_directories(scratch_.path().parent_path());
    for (
        const char* damaged :
        {"{not json", "[]", R"({"format":"other","version":1})",
         R"({"format":"horavel-com-registry","version":1,"progids":{"A.b":"nope"}})",
         R"({"format":"horavel-com-registry","version":1,"classes":{"{11111111-2222-3333-4444-555555555555}":{"progid":1}}})"}) {
        std::ofstream(scratch_.path()) << damaged;
        auto registered = Register({kDatabase});
        ASSERT_FALSE(registered) << damaged;
        EXPECT_EQ(registered.error().number, kPathFileAccessError);
        EXPECT_EQ(ReadFile(scratch_.path()), damaged);
        EXPECT_EQ(FindRegistration(kDatabase.progid).error().number, kCannotCreateObject);
    }
}

// Refusal happens before any write: with a relative library path and with a CLSID that is not in
// braced form, the registry file is never created.
TEST_F(Registry, RefusesEntriesThatCannotBeLoaded) {
    Registration relative = kDatabase;
    relative.library = "Pellatonlib.so";
    EXPECT_FALSE(Register({relative}));
    Registration bad_clsid = kDatabase;
    bad_clsid.clsid = "1234";
    EXPECT_FALSE(Register({bad_clsid}));
    EXPECT_FALSE(fs::exists(scratch_.path()));
}

}  // namespace
}  // namespace horavel::com
