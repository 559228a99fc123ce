/*
 * Reads and writes the two-line settings file through TextFile. Each read fills a local copy and
 * hands it over only when every line it needs was read, so a failed read leaves the caller's
 * settings untouched.
 */
#include "sync/settings_file.h"

#include "sync/text_file.h"

namespace horavel::sync {
namespace {

RunError ReadOneLine(TextFile& file, std::string& line) {
    switch (file.ReadLine(line)) {
        case TextFile::Read::kLine:
            return RunError::Ok();
        case TextFile::Read::kEnd:
            return RunError::InputPastEndOfFile();
        // A line that TextFile reports as too long becomes error 5 rather than being cut short.
        case TextFile::Read::kTooLong:
            break;
    }
    return RunError::Other(5, "Invalid procedure call or argument");
}

}  // namespace

std::string SettingsFilePath(const std::string& dataFolder) {
    return dataFolder + "/mas90.ini";
}

RunError ReadSyncSettings(const std::string& path, SyncSettings& settings) {
    TextFile file;
    if (RunError opened = file.Open(path); !opened.ok()) return opened;
    SyncSettings read;
    if (RunError e = ReadOneLine(file, read.masFolder); !e.ok()) return e;
    if (RunError e = ReadOneLine(file, read.arguments); !e.ok()) return e;
    settings = std::move(read);
    return RunError::Ok();
}

RunError ReadSyncFolder(const std::string& path, std::string& masFolder) {
    TextFile file;
    if (RunError opened = file.Open(path); !opened.ok()) return opened;
    std::string read;
    if (RunError e = ReadOneLine(file, read); !e.ok()) return e;
    masFolder = std::move(read);
    return RunError::Ok();
}

RunError WriteSyncSettings(const std::string& path, const SyncSettings& settings) {
    // Two lines in the order the readers expect: the MAS folder, then the arguments.
    const std::string lines[] = {settings.masFolder, settings.arguments};
    return WriteTextFile(path, lines, 2);
}

}  // namespace horavel::sync
