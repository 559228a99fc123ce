#pragma once
// The server a MAS 200 client talks to, from its launcher settings.

#include <string>

namespace horavel::sync {

// Reads P/Launcher/sota.ini (resolved without regard to case) to its end. The line after each
// line containing "[Active Server]" has the form host;port; -- host is the text before its
// first ";", port the text after it up to the next ";", or to the end of the line when no
// closing ";" follows. A later section overrides an earlier one; a section line with no ";"
// at all leaves host and port empty. Without a section, or without the file, host and port
// keep the values passed in.
void ReadActiveServer(const std::string& masFolder, std::string& host, std::string& port);

}  // namespace horavel::sync
