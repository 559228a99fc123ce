/*
 * Tests how ChooseDataFolder picks the data folder from its sources, given in the order
 * HORAVEL_HOME, XDG_DATA_HOME, HOME and the program folder. HORAVEL_HOME wins whenever it is set;
 * otherwise a writable program folder is used unless it is one of the system's program folders;
 * otherwise an absolute XDG_DATA_HOME, then HOME's .local/share, each with horavel-rezevi
 * appended. The user folder is created for the owner alone, and something that is not a folder in
 * its place is refused with an error naming it and left untouched. UserMayWrite is checked on
 * folders, files and missing paths.
 */
#include "sync/program_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "sync/tests/mas_folder.h"

namespace horavel::sync {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

// A program folder and a home folder side by side, the program folder writable unless made
// read-only.
class DataFolderTest : public ::testing::Test {
  protected:
    DataFolderTest() {
        fs::create_directories(program());
        fs::create_directories(home());
    }
    // Gives the owner back full access to the program folder, so no test's read-only state
    // outlasts it.
    ~DataFolderTest() override { fs::permissions(program(), fs::perms::owner_all); }

    std::string program() const { return temp_ / "usr/bin"; }
    std::string home() const { return temp_ / "home/dana"; }
    // The fallback under HOME, expected whenever the program folder cannot be used and
    // XDG_DATA_HOME is unset or relative.
    std::string userData() const { return home() + "/.local/share/horavel-rezevi"; }
    // Read and execute for everyone, with no write bit for anyone.
    void MakeProgramFolderReadOnly() const {
        fs::permissions(program(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    }
    // No HORAVEL_HOME and no XDG_DATA_HOME: only HOME and the program folder are offered.
    DataFolderSources Sources() const { return {"", "", home(), program()}; }

    TempFolder temp_;
};

TEST_F(DataFolderTest, WhereTheDataLives) {
    // An absolute path, so XDG_DATA_HOME is honoured wherever it is reached.
    const std::string xdg = temp_ / "xdg";
    const struct {
        const char* situation;
        bool readOnlyProgram;
        DataFolderSources sources;
        std::string expected;
    } cases[] = {
        {"HORAVEL_HOME over a writable program folder",
         false,
         {"/srv/time entry", "", home(), program()},
         "/srv/time entry"},
        {"HORAVEL_HOME over a read-only program folder",
         true,
         {"/srv/time entry", xdg, home(), program()},
         "/srv/time entry"},
        {"writable program folder", false, Sources(), program()},
        {"writable program folder over XDG_DATA_HOME",
         false,
         {"", xdg, home(), program()},
         program()},
        {"read-only program folder: under HOME", true, Sources(), userData()},
        {"read-only program folder: XDG_DATA_HOME",
         true,
         {"", xdg, home(), program()},
         xdg + "/horavel-rezevi"},
        {"relative XDG_DATA_HOME is ignored", true, {"", "share", home(), program()}, userData()},
        {"program folder gone", false, {"", "", home(), temp_ / "missing"}, userData()},
        {"program folder unknown", false, {"", "", home(), ""}, userData()},
        // The system's program folders hold every program: even where this user may write
        // there (the superuser), the data is not kept among them.
        {"system program folder", false, {"", "", home(), "/usr/bin"}, userData()},
        {"system program folder, spelt loosely",
         false,
         {"", "", home(), "/usr/local/bin/"},
         userData()},
    };
    for (const auto& c : cases) {
        // Each case starts writable again, since the previous case may have left the folder
        // read-only.
        fs::permissions(program(), fs::perms::owner_all);
        if (c.readOnlyProgram) MakeProgramFolderReadOnly();
        const DataFolderChoice choice = ChooseDataFolder(c.sources);
        EXPECT_EQ(choice.folder, c.expected) << c.situation;
        EXPECT_EQ(choice.error, "") << c.situation;
    }
}

TEST_F(DataFolderTest, UserFolderIsCreatedForTheUserAlone) {
    MakeProgramFolderReadOnly();
    ASSERT_FALSE(fs::exists(userData()));
    const DataFolderChoice choice = ChooseDataFolder(Sources());
    ASSERT_EQ(choice.folder, userData());
    ASSERT_TRUE(fs::is_directory(userData()));
    // The & 0777 mask keeps only the permission bits, which must be rwx for the owner and nothing
    // for group or others.
    struct stat st {};
    ASSERT_EQ(::stat(userData().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DataFolderTest, ExistingUserFolderKeepsItsFiles) {
    MakeProgramFolderReadOnly();
    fs::create_directories(userData());
    // Written with CRLF, so the byte-for-byte comparison also shows the file was neither rewritten
    // nor truncated.
    WriteFile(userData() + "/mas90.ini", "/opt/mas90\r\n");
    ASSERT_EQ(ChooseDataFolder(Sources()).folder, userData());
    EXPECT_EQ(testing::ReadFile(userData() + "/mas90.ini"), "/opt/mas90\r\n");
}

TEST_F(DataFolderTest, LinkToAFolderServesAsTheUserFolder) {
    MakeProgramFolderReadOnly();
    const std::string elsewhere = temp_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(fs::path(userData()).parent_path());
    fs::create_directory_symlink(elsewhere, userData());
    // The path reported is the link itself, not the folder it points to.
    EXPECT_EQ(ChooseDataFolder(Sources()).folder, userData());
}

TEST_F(DataFolderTest, WhatIsNotAFolderIsRefusedAndLeftAsItIs) {
    MakeProgramFolderReadOnly();
    fs::create_directories(fs::path(userData()).parent_path());
    const std::string target = temp_ / "notes.txt";
    WriteFile(target, "keep me");
    const struct {
        const char* situation;
        void (*plant)(const std::string& at, const std::string& target);
    } cases[] = {
        {"a file", [](const std::string& at, const std::string&) { WriteFile(at, "keep me"); }},
        {"a link to a file",
         [](const std::string& at, const std::string& to) { fs::create_symlink(to, at); }},
        {"a dangling link", [](const std::string& at,
                               const std::string& to) { fs::create_symlink(to + ".gone", at); }},
    };
    for (const auto& c : cases) {
        // fs::remove deletes a link itself and never its target, clearing the previous case's
        // plant.
        fs::remove(userData());
        c.plant(userData(), target);
        const DataFolderChoice choice = ChooseDataFolder(Sources());
        EXPECT_EQ(choice.folder, "") << c.situation;
        EXPECT_NE(choice.error.find(userData()), std::string::npos)
            << c.situation << ": " << choice.error;
        // symlink_status is used so that a dangling link still counts as present.
        EXPECT_TRUE(fs::exists(fs::symlink_status(userData()))) << c.situation;
        EXPECT_FALSE(fs::is_directory(userData())) << c.situation;
    }
    EXPECT_EQ(testing::ReadFile(target), "keep me");
    // No folder was created through the dangling link at its missing target.
    EXPECT_FALSE(fs::exists(target + ".gone"));
}

TEST_F(DataFolderTest, NoHomeAndNoXdgFolderIsAClearError) {
    MakeProgramFolderReadOnly();
    // An empty HOME and a relative one are both unusable; the error names HORAVEL_HOME as the way
    // out.
    for (const char* home : {"", "relative/home"}) {
        const DataFolderChoice choice = ChooseDataFolder({"", "", home, program()});
        EXPECT_EQ(choice.folder, "") << home;
        EXPECT_NE(choice.error.find("HORAVEL_HOME"), std::string::npos) << choice.error;
    }
}

TEST_F(DataFolderTest, ReadOnlyFolderIsReadOnlyEvenForTheSuperuser) {
    // Only a writable directory passes; a read-only directory, a regular file and a missing path
    // all fail.
    EXPECT_TRUE(UserMayWrite(program()));
    MakeProgramFolderReadOnly();
    EXPECT_FALSE(UserMayWrite(program()));
    const std::string file = temp_ / "file";
    WriteFile(file, "");
    EXPECT_FALSE(UserMayWrite(file));
    EXPECT_FALSE(UserMayWrite(temp_ / "missing"));
}

}  // namespace
}  // namespace horavel::sync
