#pragma once
// Stand-ins for the world around the synchronisation road, each remembering what it was asked.

#include <QCoreApplication>
#include <deque>
#include <filesystem>
#include <map>

#include "horavel/codec/result.h"
#include "sync/seams.h"

namespace horavel::sync::testing {

struct Told {
    std::string text;
    SyncMessages::Icon icon;
    friend bool operator==(const Told&, const Told&) = default;
};

class RecordingMessages : public SyncMessages {
  public:
    void Tell(const std::string& text, Icon icon) override { told.push_back({text, icon}); }
    std::vector<Told> told;
};

// Keeps nothing before a synchronisation, and counts how often it was asked: a store in
// memory has no files to copy.
struct CountingKeeper {
    int runs = 0;
    int openHandlesWhenRun = -1;
    codec::Status result = codec::Status::Ok();
};

class FakeLauncher : public ProcessLauncher {
  public:
    RunError RunAndWait(const std::string& started,
                        const std::vector<std::string>& given) override {
        ++runs;
        program = started;
        arguments = given;
        directory = std::filesystem::current_path().string();
        return result;
    }
    int runs = 0;
    std::string program;
    std::vector<std::string> arguments;
    std::string directory;
    RunError result = RunError::Ok();
};

class MemorySettings : public SettingsStore {
  public:
    std::string Get(const std::string& section, const std::string& key) override {
        auto it = entries.find(section + "/" + key);
        return it == entries.end() ? std::string() : it->second;
    }
    void Set(const std::string& section, const std::string& key,
             const std::string& value) override {
        entries[section + "/" + key] = value;
    }
    std::map<std::string, std::string> entries;
};

// Answers with the queued folders in turn (nothing: cancelled) and remembers where each
// browse started.
class ScriptedChooser : public FolderChooser {
  public:
    std::optional<std::string> ChooseFolder(const std::string& initialFolder) override {
        startedAt.push_back(initialFolder);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> startedAt;
};

// The process's Qt application, created on first use (QProcess and QEventLoop need one).
inline void EnsureCoreApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "sync_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

}  // namespace horavel::sync::testing
