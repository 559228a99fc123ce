#include "store/entry_snapshots.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "store/catalogue.h"
#include "store/durable_file.h"
#include "store/reference.h"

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
// A summary is a few short lines; anything longer is not one.
constexpr uintmax_t kLongestSummary = 4096;

// Mode and options as the catalogue opens every database.
constexpr int32_t kOpenMode = 1;
constexpr int32_t kOpenOptions = 3;

// The position of the sync-option code in the Options record.
constexpr int kSyncOptionPosition = 14;

// A database opened through the store, closed when this ends.
class OpenDatabase {
  public:
    OpenDatabase(RecordStore& store, const std::string& path)
        : store_(store), handle_(store.Open(kOpenMode, path, 0, 0, 0, 0, kOpenOptions)) {}
    ~OpenDatabase() {
        if (handle_ == 0) return;
        try {
            store_.Close(handle_);
        } catch (const StoreError&) {
            // Only read: there is nothing of its own to lose.
        }
    }
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;

    Handle handle() const { return handle_; }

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

// Whether the name is "yyyymmdd-hhmmss-mmm" followed by `extension`.
bool IsTimeName(std::string_view name, std::string_view extension) {
    if (name.size() != kTimeNameLength + extension.size() || !name.ends_with(extension)) {
        return false;
    }
    for (size_t i = 0; i < kTimeNameLength; ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

// The instant a snapshot's file name gives; nothing for a name that is no snapshot's.
std::optional<SnapshotTime> ParseTimeName(std::string_view name) {
    if (!IsTimeName(name, kExtension)) return std::nullopt;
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

std::string SummaryPath(const EntrySnapshot& snapshot) {
    return snapshot.path + std::string(kSummaryExtension);
}

// Partial files of snapshots whose writing a crash cut short, and summaries whose database
// never arrived.
void RemoveLeftovers(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool partial = name.ends_with(kPartialSuffix);
        const bool orphan =
            IsTimeName(name, kSummaryExtension) &&
            !fs::exists(folder + "/" + name.substr(0, kTimeNameLength) + std::string(kExtension),
                        error);
        if (partial || orphan) fs::remove(entry.path(), error);
    }
}

// The summary written beside the snapshot; nothing when there is none or it is damaged.
std::optional<SnapshotSummary> ReadSummaryFile(const EntrySnapshot& snapshot) {
    const std::string path = SummaryPath(snapshot);
    std::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kLongestSummary) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) return std::nullopt;
    return ParseSummary(text);
}

// The positions of Hours and Amount in an entry (kEntriesDefinition).
constexpr int32_t kHoursField = 12;
constexpr int32_t kAmountField = 14;

// Count and totals of the open entries database, read record by record, two fields of each.
SnapshotSummary Totals(RecordStore& store, Handle h) {
    SnapshotSummary summary;
    FieldValue hours, amount;
    for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
        if (!store.GetField(h, kHoursField, hours) || !store.GetField(h, kAmountField, amount) ||
            !std::holds_alternative<Currency>(hours) || !std::holds_alternative<Currency>(amount)) {
            throw StoreError(kDamaged, "An entry of the snapshot cannot be read");
        }
        ++summary.entries;
        summary.hours.ticks += std::get<Currency>(hours).ticks;
        summary.amount.ticks += std::get<Currency>(amount).ticks;
    }
    return summary;
}

codec::Error ForCompany(std::string_view company, codec::Error error) {
    error.source = std::string(company);
    return error;
}

// Runs `read` over the open snapshot; a snapshot that does not open or read is damaged.
template <typename T, typename Read>
codec::Result<T> WithSnapshot(RecordStore& store, const EntrySnapshot& snapshot, Read read) {
    try {
        OpenDatabase open(store, snapshot.path);
        if (open.handle() == 0) {
            return codec::Error{kInUse, {}, "The snapshot cannot be opened"};
        }
        return read(open.handle());
    } catch (const std::exception& e) {
        return codec::Error{kDamaged, {}, e.what()};
    }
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

std::vector<std::string> EntriesDatabaseCompanies(const std::string& dataFolder) {
    const std::string suffix =
        std::string(Prefix(Db::kEntries)) + std::string(kCreatorCode) + std::string(kExtension);
    std::vector<std::string> companies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dataFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(suffix) || !entry.is_regular_file(error)) continue;
        std::string company = name.substr(0, name.size() - suffix.size());
        // Only a code whose entries database is this very file.
        if (DatabaseName(Db::kEntries, company) ==
            name.substr(0, name.size() - kExtension.size())) {
            companies.push_back(std::move(company));
        }
    }
    std::sort(companies.begin(), companies.end());
    return companies;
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

codec::Result<SnapshotSummary> SummarizeSnapshot(RecordStore& store,
                                                 const EntrySnapshot& snapshot) {
    if (const auto summary = ReadSummaryFile(snapshot)) {
        std::error_code error;
        const uintmax_t size = fs::file_size(snapshot.path + std::string(kExtension), error);
        if (error || size != summary->fileBytes) {
            return codec::Error{kDamaged, {}, "The snapshot is not the size it was written"};
        }
        return *summary;
    }
    return WithSnapshot<SnapshotSummary>(store, snapshot,
                                         [&](Handle h) { return Totals(store, h); });
}

codec::Result<std::vector<EntryRecord>> ReadSnapshot(RecordStore& store,
                                                     const EntrySnapshot& snapshot) {
    return WithSnapshot<std::vector<EntryRecord>>(
        store, snapshot, [&](Handle h) -> codec::Result<std::vector<EntryRecord>> {
            std::vector<EntryRecord> entries;
            for (store.MoveFirst(h); !store.AtEnd(h); store.MoveNext(h)) {
                RecordStruct fields = EntryRecord{}.ToStruct();
                if (!store.ReadRecord(h, fields)) {
                    return codec::Error{kDamaged, {}, "An entry of the snapshot cannot be read"};
                }
                entries.push_back(EntryRecord::FromStruct(std::move(fields)));
            }
            return entries;
        });
}

SnapshotTime SystemSnapshotTime() {
    return std::chrono::system_clock::now();
}

std::string SnapshotKeeper::CompanyFolder(std::string_view company) const {
    return SnapshotsRoot(databases_.dataFolder()) + "/" + SnapshotFolderName(company);
}

codec::Status SnapshotKeeper::TakeAll() {
    for (const std::string& company : EntriesDatabaseCompanies(databases_.dataFolder())) {
        if (codec::Status taken = Take(company); !taken.ok()) return taken;
        Trim(company);
    }
    return codec::Status::Ok();
}

std::optional<std::string> SnapshotKeeper::SyncOption(std::string_view company) {
    const auto path = databases_.PathOf(Db::kOptions, company);
    if (!path) return std::nullopt;
    RecordStore& store = databases_.store();
    try {
        OpenDatabase open(store, *path);
        if (open.handle() == 0 || !store.MoveFirst(open.handle()) || store.AtEnd(open.handle())) {
            return std::nullopt;
        }
        return TextAt(store, open.handle(), kSyncOptionPosition);
    } catch (const StoreError&) {
        // A damaged Options database says nothing of the option; the entries are kept anyway.
        return std::nullopt;
    }
}

codec::Status SnapshotKeeper::Take(std::string_view company) {
    // A code that would leave the data folder names no entries database: nothing to keep.
    const auto path = databases_.PathOf(Db::kEntries, company);
    if (!path) return codec::Status::Ok();
    RecordStore& store = databases_.store();
    try {
        OpenDatabase open(store, *path);
        const Handle h = open.handle();
        if (h == 0) {
            if (!store.DatabaseExists(*path)) return codec::Status::Ok();
            return ForCompany(company, {kInUse, {}, "its entries database is in use"});
        }
        if (store.RecordCount(h) == 0) return codec::Status::Ok();
        const std::string source = *path + std::string(kExtension);
        std::error_code error;
        const uintmax_t fileBytes = fs::file_size(source, error);
        if (error) return ForCompany(company, {kDamaged, {}, error.message()});

        const std::string folder = CompanyFolder(company);
        for (const std::string& f : {SnapshotsRoot(databases_.dataFolder()), folder}) {
            if (codec::Status made = EnsureFolderDurably(f); !made.ok()) {
                return ForCompany(company, made.error());
            }
        }
        RemoveLeftovers(folder);
        // Two snapshots within one millisecond (a fast clock, a clock set back) each get a
        // name of their own.
        SnapshotTime taken = clock_();
        while (fs::exists(folder + "/" + TimeName(taken) + std::string(kExtension), error)) {
            taken += milliseconds(1);
        }
        const EntrySnapshot snapshot{folder + "/" + TimeName(taken), taken};
        // The summary is worked out while the copy goes to the disk; the copy takes its name
        // only after the summary has taken its own, so a snapshot in place has its summary.
        DurableCopy copy(source, snapshot.path + std::string(kExtension));
        SnapshotSummary summary = Totals(store, h);
        summary.syncOption = SyncOption(company);
        summary.fileBytes = fileBytes;
        // The summary is not synced on its own: the copy's sync of the folder makes both names
        // durable, and a summary whose bytes a power cut lost or tore does not read as one, so
        // the snapshot is then summarised from its entries. One folder sync for the two files,
        // as for a plain copy.
        if (codec::Status written =
                WriteFileUnsynced(SummaryPath(snapshot), FormatSummary(summary));
            !written.ok()) {
            return ForCompany(company, written.error());
        }
        if (codec::Status copied = copy.Finish(); !copied.ok()) {
            fs::remove(SummaryPath(snapshot), error);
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
            // The database first: a summary left alone is cleared away with the leftovers.
            if (databases_.store().DeleteDatabase(snapshots[i].path, 0, 0)) {
                std::error_code error;
                fs::remove(SummaryPath(snapshots[i]), error);
            }
        } catch (const StoreError&) {
            // Kept for now; the next trim tries again.
        }
    }
}

}  // namespace horavel::store
