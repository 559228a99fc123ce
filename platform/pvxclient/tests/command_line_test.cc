/*
 * These tests run ParseCommandLine on the two launcher forms it accepts and on near-miss command
 * lines it must refuse with std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sync_program.h"

namespace horavel::pvxclient {
namespace {

// Both forms take the MAS folder from two levels above sota.ini, and the star in "Time*Entry"
// becomes a space.
TEST(StandInCommandLine, AcceptsBothFormsAndTurnsStarsIntoSpaces) {
    const SyncRequest mas90 =
        ParseCommandLine({"-hd", "/opt/MAS 90/launcher/sota.ini", "/opt/MAS 90/qr/qr_startup.m4p",
                          "-ARG", "RUN_DIRECT", "UION", "*", "DORIVO", "/home/ann/Time*Entry"});
    EXPECT_EQ(mas90.masFolder, "/opt/MAS 90");
    EXPECT_EQ(mas90.dataFolder, "/home/ann/Time Entry");

    const SyncRequest mas200 =
        ParseCommandLine({"-hd", "/opt/mas200/Launcher/sota.ini", "QR_Client", "-ARG", "SERVER1",
                          "10000", "QR_DIRECT", "-ARG=RUN_DIRECT", "UION", "*", "DORIVO", "/data"});
    EXPECT_EQ(mas200.masFolder, "/opt/mas200");
    EXPECT_EQ(mas200.dataFolder, "/data");
}

// The four command lines are refused for different reasons: the first is empty, the second has
// "OTHER" where "DORIVO" belongs, the third joins "-ARG=RUN_DIRECT" into one argument and so has
// eight arguments, and the fourth names other.ini instead of sota.ini.
TEST(StandInCommandLine, RefusesOtherCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"-hd", "/m/launcher/sota.ini", "/m/qr/qr_startup.m4p", "-ARG", "RUN_DIRECT", "UION", "*",
         "OTHER", "/data"},
        {"-hd", "/m/launcher/sota.ini", "/m/qr/qr_startup.m4p", "-ARG=RUN_DIRECT", "UION", "*",
         "DORIVO", "/data"},
        {"-hd", "/m/launcher/other.ini", "/m/qr/qr_startup.m4p", "-ARG", "RUN_DIRECT", "UION", "*",
         "DORIVO", "/data"},
    };
    for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument);
}

}  // namespace
}  // namespace horavel::pvxclient
