#pragma once
// The accounting system's sync program as this project plays it, for tests and the demo: it
// reaches the desktop databases only through Pellatonlib.clsPalmDatabase, created by ProgID and
// called by late binding, as the real one does.
//
// For each company of the reference data it reads the company's sync option (Options field
// 14) and acts on it: "0" uploads the entries and downloads the reference data, "1" only
// uploads, "2" erases the company's local databases and downloads, "3" does nothing. Uploading
// appends each entry to the upload file and empties the entries database.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace horavel::pvxclient {

struct SyncRequest {
    std::filesystem::path masFolder;   // holds dorivo/reference.json and the upload file
    std::filesystem::path dataFolder;  // the desktop program's databases
};

// What the command line asks for; throws std::invalid_argument naming what is wrong.
SyncRequest ParseCommandLine(const std::vector<std::string>& args);

// Where the reference data and the upload file live inside a MAS folder.
std::filesystem::path ReferenceDataPath(const std::filesystem::path& masFolder);
std::filesystem::path UploadFilePath(const std::filesystem::path& masFolder);

// Runs the synchronisation; throws std::runtime_error with the adapter's error on failure.
// Returns one line per company saying what was done.
std::vector<std::string> RunSync(const SyncRequest& request, const nlohmann::json& reference);

}  // namespace horavel::pvxclient
