#include "store/entry_snapshots.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "store/durable_file.h"

namespace horavel::store {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view kExtension = ".pdb";
// "yyyymmdd-hhmmss-mmm"
constexpr size_t kTimeNameLength = 19;
// Store errors as the platform numbers them for a database in use and one that is damaged.
constexpr int32_t kInUse = 3045;
constexpr int32_t kDamaged = 3343;

// Mode and options as the catalogue opens every database.
constexpr int32_t kOpenMode = 1;
constexpr int32_t kOpenOptions = 3;

class OpenSnapshotSource {
  public:
    OpenSnapshotSource(RecordStore& store, Handle handle) : store_(store), handle_(handle) {}
    ~OpenSnapshotSource() {
        if (handle_ == 0) return;
        try {
            store_.Close(handle_);
        } catch (const StoreError&) {
            // Only read: there is nothing of its own to lose.
        }
    }
    OpenSnapshotSource(const OpenSnapshotSource&) = delete;
    OpenSnapshotSource& operator=(const OpenSnapshotSource&) = delete;

  private:
    RecordStore& store_;
    Handle handle_;
};

std::string TimeName(SnapshotTime taken) {
    const auto ms = std::chrono::duration_cast<milliseconds>(taken.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm civil{};
    gmtime_r(&seconds, &civil);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", civil.tm_year + 1900,
                  civil.tm_mon + 1, civil.tm_mday, civil.tm_hour, civil.tm_min, civil.tm_sec,
                  static_cast<int>((ms % 1000 + 1000) % 1000));
    return text;
}

// The instant a snapshot's file name gives; nothing for a name that is no snapshot's.
std::optional<SnapshotTime> ParseTimeName(std::string_view name) {
    if (name.size() != kTimeNameLength + kExtension.size() || !name.ends_with(kExtension)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kTimeNameLength; ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return std::nullopt;
    }
    auto number = [&](size_t at, size_t width) {
        int value = 0;
        for (size_t i = at; i < at + width; ++i) value = value * 10 + (name[i] - '0');
        return value;
    };
    std::tm civil{};
    civil.tm_year = number(0, 4) - 1900;
    civil.tm_mon = number(4, 2) - 1;
    civil.tm_mday = number(6, 2);
    civil.tm_hour = number(9, 2);
    civil.tm_min = number(11, 2);
    civil.tm_sec = number(13, 2);
    const std::time_t seconds = timegm(&civil);
    return SnapshotTime(std::chrono::seconds(seconds) + milliseconds(number(16, 3)));
}

std::string SnapshotsRoot(const std::string& dataFolder) {
    return dataFolder + "/" + std::string(kSnapshotsFolder);
}

// Partial files of snapshots whose writing a crash cut short.
void RemovePartialFiles(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().ends_with(kPartialSuffix)) {
            fs::remove(entry.path(), error);
        }
    }
}

codec::Error ForCompany(std::string_view company, codec::Error error) {
    error.source = std::string(company);
    return error;
}

}  // namespace

std::string SnapshotFolderName(std::string_view company) {
    if (company.empty()) return "%";
    std::string name;
    for (const unsigned char c : company) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (plain) {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    return name;
}

std::vector<EntrySnapshot> ListSnapshots(const std::string& dataFolder, std::string_view company) {
    std::vector<EntrySnapshot> snapshots;
    const std::string folder = SnapshotsRoot(dataFolder) + "/" + SnapshotFolderName(company);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto taken = ParseTimeName(name);
        if (!taken || !entry.is_regular_file(error)) continue;
        snapshots.push_back({folder + "/" + name.substr(0, kTimeNameLength), *taken});
    }
    std::sort(snapshots.begin(), snapshots.end(),
              [](const EntrySnapshot& a, const EntrySnapshot& b) { return a.taken > b.taken; });
    return snapshots;
}

codec::Result<std::vector<EntryRecord>> ReadSnapshot(RecordStore& store,
                                                     const EntrySnapshot& snapshot) {
    try {
        const Handle h = store.Open(kOpenMode, snapshot.path, 0, 0, 0, 0, kOpenOptions);
        if (h == 0) {
            return codec::Error{kInUse, {}, "The snapshot cannot be opened"};
        }
        OpenSnapshotSource open(store, h);
        std::vector<EntryRecord> entries;
        for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
            RecordStruct fields = EntryRecord{}.ToStruct();
            if (!store.ReadRecord(h, fields)) {
                return codec::Error{kDamaged, {}, "An entry of the snapshot cannot be read"};
            }
            entries.push_back(EntryRecord::FromStruct(std::move(fields)));
        }
        return entries;
    } catch (const std::exception& e) {
        return codec::Error{kDamaged, {}, e.what()};
    }
}

SnapshotTime SystemSnapshotTime() {
    return std::chrono::system_clock::now();
}

std::string SnapshotKeeper::CompanyFolder(std::string_view company) const {
    return SnapshotsRoot(databases_.dataFolder()) + "/" + SnapshotFolderName(company);
}

codec::Status SnapshotKeeper::TakeAll() {
    std::vector<std::string> companies;
    try {
        if (databases_.Open(Db::kCompany) == 0) return codec::Status::Ok();
        companies = databases_.CompanyCodes();
        databases_.Close(Db::kCompany);
    } catch (const StoreError& e) {
        try {
            databases_.Close(Db::kCompany);
        } catch (const StoreError&) {
        }
        return codec::Error{e.number(), {}, e.what()};
    }
    for (const std::string& company : companies) {
        if (codec::Status taken = Take(company); !taken.ok()) return taken;
        Trim(company);
    }
    return codec::Status::Ok();
}

codec::Status SnapshotKeeper::Take(std::string_view company) {
    // A code that would leave the data folder names no entries database: nothing to keep.
    const auto path = databases_.PathOf(Db::kEntries, company);
    if (!path) return codec::Status::Ok();
    RecordStore& store = databases_.store();
    try {
        const Handle h = store.Open(kOpenMode, *path, 0, 0, 0, 0, kOpenOptions);
        if (h == 0) {
            if (!store.DatabaseExists(*path)) return codec::Status::Ok();
            return ForCompany(company, {kInUse, {}, "its entries database is in use"});
        }
        OpenSnapshotSource open(store, h);
        if (store.RecordCount(h) == 0) return codec::Status::Ok();

        const std::string folder = CompanyFolder(company);
        for (const std::string& f : {SnapshotsRoot(databases_.dataFolder()), folder}) {
            if (codec::Status made = EnsureFolderDurably(f); !made.ok()) {
                return ForCompany(company, made.error());
            }
        }
        RemovePartialFiles(folder);
        // Two snapshots within one millisecond (a fast clock, a clock set back) each get a
        // name of their own.
        SnapshotTime taken = clock_();
        std::error_code error;
        while (fs::exists(folder + "/" + TimeName(taken) + std::string(kExtension), error)) {
            taken += milliseconds(1);
        }
        const std::string target = folder + "/" + TimeName(taken) + std::string(kExtension);
        if (codec::Status copied = CopyFileDurably(*path + std::string(kExtension), target);
            !copied.ok()) {
            return ForCompany(company, copied.error());
        }
        return codec::Status::Ok();
    } catch (const StoreError& e) {
        return ForCompany(company, {e.number(), {}, e.what()});
    }
}

void SnapshotKeeper::Trim(std::string_view company) {
    const std::vector<EntrySnapshot> snapshots = ListSnapshots(databases_.dataFolder(), company);
    const SnapshotTime oldestKept = clock_() - kKeptAge;
    for (size_t i = kKeptSnapshots; i < snapshots.size(); ++i) {
        if (snapshots[i].taken >= oldestKept) continue;
        try {
            databases_.store().DeleteDatabase(snapshots[i].path, 0, 0);
        } catch (const StoreError&) {
            // Kept for now; the next trim tries again.
        }
    }
}

}  // namespace horavel::store
