/*
 * Reads and writes conduit registrations: one text file per creator code in the device's conduits
 * folder, named by the escaped ANSI form of the code and holding Key=value lines. FindConduit
 * looks in the folder DeviceFolder gives. It turns a missing registration into
 * kErrorConduitNotFound, and a damaged or NUL-bearing one into kErrorConduitUnreadable.
 * RegisterConduit works on any device folder passed to it. It writes every text key in the order
 * of TextKeys, then Priority when set, and replaces the file durably.
 */
#include "horavel/syncsuite/conduits.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "device_io.h"
#include "horavel/codec/windows1252.h"
#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/sync_state.h"
#include "names.h"

namespace horavel::syncsuite {
namespace {

// The keys in the order a registration file lists them.
const std::vector<std::pair<std::string_view, std::string ConduitInfo::*>>& TextKeys() {
    // A function-local static builds the table once, on first use; parsing and writing both walk
    // it, so the key order on disk follows this list.
    static const std::vector<std::pair<std::string_view, std::string ConduitInfo::*>> keys = {
        {"CreatorID", &ConduitInfo::creatorId},
        {"Conduit", &ConduitInfo::conduit},
        {"Directory", &ConduitInfo::directory},
        {"File", &ConduitInfo::file},
        {"RemoteDatabase", &ConduitInfo::remoteDatabase},
        {"Username", &ConduitInfo::userName},
        {"Title", &ConduitInfo::title},
        {"Information", &ConduitInfo::information},
    };
    return keys;
}
constexpr std::string_view kPriorityKey = "Priority";

// Accepts only a whole decimal int32 with an optional leading minus: "12" gives 12, while "", "
// 12", "12x" and values past the int32 range give nullopt.
std::optional<int32_t> LongOf(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits on LF with an optional CR before it and skips lines without '='. The key is everything
// before the first '=', so a value may itself hold '='. Unknown keys are ignored and a repeated
// key keeps its last value. A Priority that is not a number leaves priority empty.
ConduitInfo ParseRegistration(std::string_view text) {
    ConduitInfo info;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        // The last line may have no newline; min keeps the removal from running past the end of
        // the text.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == kPriorityKey) info.priority = LongOf(value);
        for (const auto& [name, field] : TextKeys()) {
            if (key == name) info.*field = std::string(value);
        }
    }
    return info;
}

// The escaped file name of a creator code; kErrorInvalidArgument unless four characters.
Result<std::string> ConduitFileName(std::string_view creator) {
    // Rejects anything but a four-character code before the code is turned into a file name.
    if (auto code = detail::FourCharacterCode(creator, "creator"); !code) return code.error();
    return EscapeDatabaseName(codec::Utf8ToAnsi(creator));
}

}  // namespace

Result<ConduitInfo> FindConduit(std::string_view creator) {
    auto device = DeviceFolder();
    if (!device) return device.error();
    auto fileName = ConduitFileName(creator);
    if (!fileName) return fileName.error();
    const DeviceLayout layout(device.value());
    const std::filesystem::path file = layout.ConduitFile(fileName.value());

    // A failed folder check flows into `bytes`, so one set of branches maps every error.
    Status folder = detail::CheckFolder(layout.ConduitsFolder());
    auto bytes = folder ? detail::ReadWholeFile(file, detail::kMaxUserFileSize)
                        : Result<detail::FileBytes>(folder.error());
    if (!bytes) {
        // A kErrorNotFound from the folder check or the read means no registration for this
        // creator.
        if (bytes.error().number == kErrorNotFound) {
            return SyncSuiteFailure(kErrorConduitNotFound, "no conduit is registered for \"" +
                                                               std::string(creator) + "\"");
        }
        if (bytes.error().number == kErrorDamaged)
            return SyncSuiteFailure(kErrorConduitUnreadable, bytes.error().description);
        return bytes.error();
    }
    const std::string text(bytes.value().bytes.begin(), bytes.value().bytes.end());
    // A NUL byte anywhere marks the file as not text.
    if (text.find('\0') != std::string::npos) {
        return SyncSuiteFailure(kErrorConduitUnreadable,
                                "the conduit registration " + file.string() + " is not text");
    }
    return ParseRegistration(text);
}

Status RegisterConduit(const std::filesystem::path& device, const ConduitInfo& info) {
    auto fileName = ConduitFileName(info.creatorId);
    if (!fileName) return fileName.error();
    std::string text;
    for (const auto& [name, field] : TextKeys()) {
        const std::string& value = info.*field;
        // Each value must stay one line: a CR or LF would split the Key=value line when read back,
        // and a NUL would make FindConduit reject the file. The explicit length 3 puts the NUL
        // into the searched set.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return SyncSuiteFailure(kErrorInvalidArgument,
                                    "a conduit's " + std::string(name) + " is one line");
        }
        text += std::string(name) + "=" + value + "\n";
    }
    if (info.priority)
        text += std::string(kPriorityKey) + "=" + std::to_string(*info.priority) + "\n";

    const DeviceLayout layout(device);
    // The device folder comes before the conduits folder inside it, so the parent is made first.
    for (const auto& folder : {device, layout.ConduitsFolder()}) {
        if (Status status = detail::EnsureFolder(folder); !status) return status;
    }
    return detail::WriteTextFileDurably(layout.ConduitFile(fileName.value()), text);
}

}  // namespace horavel::syncsuite
