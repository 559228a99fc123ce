/*
 * Checks how ReadActiveServer takes a host and port from Launcher/sota.ini under a MAS folder.
 * Each case writes one file into a fresh temporary folder and starts host and port at sentinel
 * values. A case that must leave them untouched therefore expects "kept-host" and "kept-port".
 */
#include "sync/active_server.h"

#include <gtest/gtest.h>

#include "sync/tests/mas_folder.h"

namespace horavel::sync {
namespace {

using testing::TempFolder;

TEST(ActiveServerTest, HostAndPortComeFromTheLineAfterTheSection) {
    const struct {
        const char* sota;
        const char* host;
        const char* port;
    } cases[] = {
        {"[Active Server]\r\nSERVER1;10000;\r\n", "SERVER1", "10000"},
        {"[Active Server]\r\nSERVER1;10000\r\n", "SERVER1", "10000"},
        {"[Active Server]\nSERVER1;10000", "SERVER1", "10000"},
        {"[Active Server]\r\nSERVER1;10000;extra;\r\n", "SERVER1", "10000"},
        {"x\r\n[Active Server]\r\nA;1;\r\ny\r\n[Active Server]\r\nB;2;\r\n", "B", "2"},
        {"  [Active Server] ; note\r\nH;;\r\n", "H", ""},
        {"[Active Server]\r\nNOSEMICOLON\r\n", "", ""},
        {"[Other]\r\nSERVER1;10000;\r\n", "kept-host", "kept-port"},
        {"[Active Server]", "kept-host", "kept-port"},
        {"", "kept-host", "kept-port"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        testing::WriteFile(temp / "mas90/Launcher/sota.ini", c.sota);
        std::string host = "kept-host", port = "kept-port";
        // Taken together, the cases show that the last [Active Server] section wins and that text
        // after the second field is dropped. Leading blanks and a trailing note on the section
        // line, and a missing trailing semicolon or CR, are accepted. A line without a semicolon
        // clears both values. No section, or a section with no following line, keeps both values.
        ReadActiveServer(temp / "mas90", host, port);
        EXPECT_EQ(host, c.host) << c.sota;
        EXPECT_EQ(port, c.port) << c.sota;
    }
}

TEST(ActiveServerTest, WithoutTheFileHostAndPortKeepTheirValues) {
    TempFolder temp;
    std::string host = "h", port = "p";
    ReadActiveServer(temp / "mas90", host, port);
    EXPECT_EQ(host, "h");
    EXPECT_EQ(port, "p");
}

TEST(ActiveServerTest, LauncherFolderIsFoundInAnyCase) {
    TempFolder temp;
    // The folder is written as lower-case "launcher", yet the file is still found.
    testing::WriteFile(temp / "mas90/launcher/sota.ini", "[Active Server]\r\nlower;42;\r\n");
    std::string host, port;
    ReadActiveServer(temp / "mas90", host, port);
    EXPECT_EQ(host, "lower");
    EXPECT_EQ(port, "42");
}

}  // namespace
}  // namespace horavel::sync
