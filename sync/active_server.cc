/*
 * Scans the launcher settings line by line and hands the line after each Active Server marker to
 * TakeServer, so the last marker in the file decides host and port.
 */
#include "sync/active_server.h"

#include "sync/mas_installation.h"
#include "sync/text_file.h"

namespace horavel::sync {
namespace {

void TakeServer(const std::string& line, std::string& host, std::string& port) {
    const size_t first = line.find(';');
    if (first == std::string::npos) {
        host.clear();
        port.clear();
        return;
    }
    host = line.substr(0, first);
    // For "srv;2001;" first is 3 and closing is 8, so port takes the 4 characters from position 4,
    // "2001".
    const size_t closing = line.find(';', first + 1);
    port = line.substr(first + 1,
                       closing == std::string::npos ? std::string::npos : closing - first - 1);
}

}  // namespace

void ReadActiveServer(const std::string& masFolder, std::string& host, std::string& port) {
    TextFile file;
    if (!file.Open(LauncherSettings(masFolder)).ok()) return;
    std::string line;
    while (file.ReadLine(line) == TextFile::Read::kLine) {
        if (line.find("[Active Server]") == std::string::npos) continue;
        // A marker on the last line ends the scan with host and port as they were.
        if (file.ReadLine(line) != TextFile::Read::kLine) return;
        TakeServer(line, host, port);
    }
}

}  // namespace horavel::sync
