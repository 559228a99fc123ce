#pragma once
// Snapshots of the companies' entries databases, kept before every synchronisation so that
// entries the synchronisation program loses or erases can be given back.
//
// Which. Every "<company>Entries-Hrvl" database of the data folder that holds an entry, found
// in the folder itself rather than through the company list: a company the list lacks, or a
// list that is damaged or missing, still has its entries kept.
//
// Layout. Under the data folder, "snapshots/<company>/<time>.pdb". <company> is the company
// code with every byte other than a letter, a digit, "-" or "_" written as "%" and two hex
// digits (the empty code is "%"), so no code, however odd, names a folder other than its own
// inside "snapshots". <time> is the UTC instant it was taken, "yyyymmdd-hhmmss-mmm". The
// synchronisation program reaches only the databases it names in the data folder itself,
// never anything below it.
//
// Summary. Beside each database, "<time>.summary" (snapshot_summary.h) records the company's
// sync option in force when it was taken -- so whether the synchronisation was about to send
// these entries to the accounting system -- and the totals of its entries, so that listing
// reads no entries. Snapshots taken before summaries were kept have none; their totals are
// worked out from the database, record by record, and their sync option is not known.
//
// Consistency. A snapshot is copied while the entries database is open in the store: opening
// folds commits left in its journal into the file, and while it is open no one else can
// write it, so the file holds the whole database. The copy goes to a partial file and is
// synced while the summary is worked out from the open database; then the summary is renamed
// into place, then the copy, and the folder synced: a snapshot is whole or is not there, and
// a whole one has its summary. A summary whose database is missing (a crash between the two)
// is cleared away by the next snapshot, with any partial file.
//
// Bound. Of each company's snapshots the newest kKeptSnapshots stay, and with them every one
// taken within kKeptAge of now; the others are deleted, summary and all, after a new one has
// been taken.
//
// Reading. A snapshot is a database of the store and opens through it (leaving the store's
// lock file beside it); it is only ever read. One that does not open or read, or whose file
// is not the size its summary recorded, is damaged.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "horavel/codec/result.h"
#include "store/databases.h"
#include "store/records.h"
#include "store/snapshot_summary.h"

namespace horavel::store {

using SnapshotTime = std::chrono::system_clock::time_point;
using SnapshotClock = std::function<SnapshotTime()>;

inline constexpr std::string_view kSnapshotsFolder = "snapshots";
inline constexpr size_t kKeptSnapshots = 10;
inline constexpr std::chrono::hours kKeptAge{14 * 24};

struct EntrySnapshot {
    std::string path;  // the database path, without extension, as the store takes it
    SnapshotTime taken;
};

// The company's folder name inside "snapshots".
std::string SnapshotFolderName(std::string_view company);

// The company codes of the entries databases in the data folder, in name order.
std::vector<std::string> EntriesDatabaseCompanies(const std::string& dataFolder);

// The company's snapshots, newest first, from their names alone. Files that are not snapshots
// are left out.
std::vector<EntrySnapshot> ListSnapshots(const std::string& dataFolder, std::string_view company);

// The snapshot's summary without keeping its entries: the one written beside it, or for a
// snapshot without one (or with one damaged) its totals read record by record, the sync
// option not known. An error when the snapshot is damaged.
codec::Result<SnapshotSummary> SummarizeSnapshot(RecordStore& store, const EntrySnapshot& snapshot);

// The snapshot's entries, in its file order; an error when it is damaged.
codec::Result<std::vector<EntryRecord>> ReadSnapshot(RecordStore& store,
                                                     const EntrySnapshot& snapshot);

class SnapshotKeeper {
  public:
    SnapshotKeeper(Databases& databases, SnapshotClock clock)
        : databases_(databases), clock_(std::move(clock)) {}

    // Takes a snapshot of each entries database of the data folder that holds an entry, then
    // trims each company's snapshots to the bound. Expects every database closed. An error,
    // naming the company, when one cannot be taken; the snapshots taken before it stay.
    codec::Status TakeAll();

    // One company's snapshot (nothing when its entries database is missing or empty).
    codec::Status Take(std::string_view company);

    // Deletes the company's snapshots beyond the bound. A snapshot that cannot be deleted
    // stays; the next trim tries again.
    void Trim(std::string_view company);

  private:
    std::string CompanyFolder(std::string_view company) const;
    // The company's sync-option code as its Options database holds it; nothing when it
    // cannot be read.
    std::optional<std::string> SyncOption(std::string_view company);

    Databases& databases_;
    SnapshotClock clock_;
};

// The system's clock.
SnapshotTime SystemSnapshotTime();

}  // namespace horavel::store
