// How a database survives a crash.
//
// 1. A database N is the file N.pdb, a complete handheld database file at all times, and the
//    journal N.pdb-journal beside it (see journal_format.h). The journal's header carries a
//    generation: the modification number of the file its commits continue from.
// 2. A commit (a put, a delete or a table definition) is appended to the journal as one
//    checksummed, sequence-numbered entry before the records in memory change. It is copied
//    into the journal mapped into memory: those pages are the operating system's once
//    written, so the commit survives the process being killed; synced handles also
//    fdatasync the journal before returning. The journal grows in zeroed steps, so a synced
//    commit rewrites blocks that already exist.
// 3. The journal is folded into the file at Close, when it outgrows the file, and when a
//    database opens with commits in its journal: the whole database is written to
//    N.pdb-new with the modification number one higher, synced, renamed over N.pdb, the
//    folder synced; then the journal is emptied and restarted at the new generation.
// 4. Opening reads the file, then the journal. Its commits are replayed when its generation
//    equals the file's modification number. A journal one generation behind is left over
//    from a fold whose rename happened but whose reset did not: its commits are already in
//    the file, so it is emptied, as is one that holds no commits at all. A journal of any
//    other generation with commits in it is damaged: opening fails and both files stay.
// 5. Replay stops at the first entry that is incomplete or fails its checksum or sequence:
//    that is the torn tail of a commit that never returned, and the database holds exactly
//    the commits before it -- a prefix of its commits. When sound entries lie beyond the
//    damage (something other than a crash hurt the journal, or a power loss lost batched
//    pages out of order) the journal is kept aside as N.pdb-journal-damaged before the fold.
// 6. The journal file is also the database's lock: an exclusive flock held from open to
//    close. It is never renamed, so every process locks the same file.
// 7. Sorted orders may be kept beside the file in N.pdb-orders, a cache that is checked
//    against the file before use (kept_orders_file.h); a fold and a deletion remove it.
// 8. A journal's header is written only once its name is on the disk: a new database's
//    folder is synced when its file is renamed into place, and opening a database whose
//    journal is missing or has no header syncs the folder before writing one. A deletion
//    syncs the folder before it is reported done.
#include "database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <ctime>
#include <utility>

#include "file_io.h"
#include "horavel/codec/windows1252.h"
#include "pdb_format.h"
#include "store_errors.h"

namespace horavel::store {
namespace {

uint32_t Now1904() {
    return static_cast<uint32_t>(std::time(nullptr)) + pdb::kUnixTo1904Seconds;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

Database::Database(DatabasePaths paths, int lockFd)
    : paths_(std::move(paths)), fd_(lockFd), journal_(lockFd, paths_.journal) {}

Database::~Database() {
    if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

codec::Result<std::unique_ptr<Database>> Database::Lock(const std::string& path, bool create) {
    std::unique_ptr<Database> none;
    if (!IsSafeDatabasePath(path)) return none;
    DatabasePaths paths(path);
    if (Exists(paths.file) == create) return none;
    const int fd = ::open(paths.journal.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return none;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return none;
    }
    return std::unique_ptr<Database>(new Database(std::move(paths), fd));
}

codec::Result<std::unique_ptr<Database>> Database::Open(const std::string& path) {
    auto locked = Lock(path, false);
    if (!locked || !locked.value()) return locked;
    std::unique_ptr<Database> db = std::move(locked).value();
    // Read under the lock: the file seen before locking may have been replaced since.
    auto file = ReadWholeFile(db->paths_.file);
    if (!file) return file.error();
    if (!file.value()) {
        struct stat info {};
        if (::fstat(db->fd_, &info) == 0 && info.st_size == 0) ::unlink(db->paths_.journal.c_str());
        return std::unique_ptr<Database>();
    }
    auto table = RecordTable::Load(std::move(*file.value()));
    if (!table) return table.error();
    db->table_ = std::move(table).value();
    db->table_->UseCachedOrders(CachedOrders::ForFile(
        db->paths_.file, db->table_->FileSize(), db->table_->header(), db->table_->Count(),
        db->paths_.orders, db->paths_.ordersReplacement));
    auto journalBytes = ReadWholeFd(db->fd_, db->paths_.journal);
    if (!journalBytes) return journalBytes.error();
    if (auto ok = db->Recover(journalBytes.value()); !ok) return ok.error();
    return db;
}

codec::Result<JournalState> ReplayJournal(const JournalScan& scan, RecordTable& table) {
    const uint32_t generation = table.header().modificationNumber;
    if (!scan.hasHeader) return JournalState::kEmpty;
    if (scan.generation + 1 == generation) return JournalState::kStale;
    // A journal that holds nothing has nothing to lose, whatever file it once went with
    // (a file copied over the database, say).
    if (scan.generation != generation && scan.commits.empty() && scan.tornBytes == 0)
        return JournalState::kStale;
    if (scan.generation != generation)
        return StoreFailure(kErrorDamagedJournal,
                            "damaged journal: it belongs to another version of the file");
    for (size_t i = 0; i < scan.commits.size(); ++i) {
        if (auto ok = table.Check(scan.commits[i]); !ok)
            return StoreFailure(kErrorDamagedJournal,
                                "damaged journal: commit " + std::to_string(i + 1) +
                                    " does not apply: " + ok.error().description);
        table.Apply(scan.commits[i]);
    }
    return JournalState::kReplayed;
}

codec::Status Database::Recover(const FileBuffer& journalBytes) {
    auto scanned = ScanJournal(journalBytes.view());
    if (!scanned) return scanned.error();
    const JournalScan& scan = scanned.value();
    const uint32_t generation = table_->header().modificationNumber;
    auto state = ReplayJournal(scan, *table_);
    if (!state) {
        codec::Error error = state.error();
        error.description += " (" + paths_.journal + ")";
        return error;
    }
    // A journal without a header may be one this open has just made, or one whose maker
    // died before the folder was synced: its name may not survive a power cut, and with it
    // every commit made before the next fold. The folder is synced before the header is
    // written, so a journal with a header always has a name on the disk.
    if (state.value() == JournalState::kEmpty) {
        if (auto ok = SyncFolder(paths_.folder); !ok) return ok;
    }
    if (state.value() != JournalState::kReplayed) return journal_.Reset(generation);

    journal_.Continue(generation, scan.end, static_cast<uint32_t>(scan.commits.size()) + 1,
                      journalBytes.size());
    if (scan.laterCommitsLost) {
        if (auto ok = ReplaceFileDurably(paths_.damagedJournal + ".tmp", paths_.damagedJournal,
                                         paths_.folder, journalBytes.view());
            !ok)
            return ok;
    }
    if (!scan.commits.empty() || scan.tornBytes > 0) return Fold();
    return {};
}

codec::Result<std::unique_ptr<Database>> Database::Create(const std::string& path, uint32_t type,
                                                          uint32_t creator, Durability durability) {
    auto locked = Lock(path, true);
    if (!locked || !locked.value()) return locked;
    std::unique_ptr<Database> db = std::move(locked).value();
    db->durability_ = durability;
    db->journal_.SetSyncs(durability != Durability::kScratch);
    if (Exists(db->paths_.file)) return std::unique_ptr<Database>();  // created meanwhile

    pdb::PdbHeader header;
    header.name = codec::Utf8ToAnsi(db->paths_.name).substr(0, pdb::kNameSize - 1);
    header.attributes = pdb::kDatabaseBackup;
    header.creationDate = header.modificationDate = Now1904();
    header.modificationNumber = 1;
    header.type = type;
    header.creator = creator;
    header.uniqueIdSeed = 1;
    // The journal first: whatever an earlier database of this name left in it must not be
    // taken for commits of this one.
    if (auto ok = db->journal_.Reset(header.modificationNumber); !ok) return ok.error();
    db->table_ = RecordTable::Empty(header);
    auto bytes = db->table_->Serialize(header.modificationNumber, header.modificationDate);
    if (!bytes) return bytes.error();
    if (auto ok = db->ReplaceFile(bytes.value()); !ok) return ok.error();
    db->table_->Adopt(std::move(bytes).value());
    return db;
}

codec::Result<bool> Database::Delete(const std::string& path) {
    auto locked = Lock(path, false);
    if (!locked) return locked.error();
    if (!locked.value()) return false;
    const DatabasePaths& paths = locked.value()->paths_;
    if (::unlink(paths.file.c_str()) != 0) {
        if (errno == ENOENT) return false;
        return FileSystemError("cannot delete", paths.file);
    }
    ::unlink(paths.replacement.c_str());
    ::unlink(paths.orders.c_str());
    ::unlink(paths.journal.c_str());
    // Until the folder is synced a power cut may bring the database back.
    if (auto ok = SyncFolder(paths.folder); !ok) return ok.error();
    return true;
}

codec::Status Database::SetDurability(Durability durability) {
    const Durability was = std::exchange(durability_, durability);
    journal_.SetSyncs(durability != Durability::kScratch);
    if (was == Durability::kScratch && durability != Durability::kScratch) return Fold();
    if (was == Durability::kBatched && durability == Durability::kSynced) return journal_.Sync();
    return {};
}

codec::Status Database::ReplaceFile(codec::ByteView bytes) {
    if (durability_ == Durability::kScratch)
        return ReplaceFileUnsynced(paths_.replacement, paths_.file, bytes);
    return ReplaceFileDurably(paths_.replacement, paths_.file, paths_.folder, bytes);
}

codec::Result<uint32_t> Database::Commit(const JournalCommit& commit) {
    if (auto ok = table_->Check(commit); !ok) return ok.error();
    if (auto ok = journal_.Append(commit, durability_ == Durability::kSynced); !ok)
        return ok.error();
    const uint32_t slot = table_->Apply(commit);
    // Fold once the journal holds twice the file, so replay stays short and the journal
    // small while a bulk load of a new database folds once, at Close, rather than at every
    // doubling (each fold rewrites and syncs the whole file). A failed fold leaves the
    // commits in the journal and is tried again later.
    constexpr size_t kFoldFloor = 8u << 20;
    if (journal_.used() > std::max(kFoldFloor, 2 * table_->FileSize())) (void)Fold();
    return slot;
}

codec::Status Database::Fold() {
    const uint32_t generation = table_->header().modificationNumber + 1;
    auto bytes = table_->Serialize(generation, Now1904());
    if (!bytes) return bytes.error();
    if (auto ok = ReplaceFile(bytes.value()); !ok) return ok;
    ::unlink(paths_.orders.c_str());  // kept for the file just replaced
    // From here the file holds every commit; a crash before the reset leaves a journal one
    // generation behind, which the next open empties.
    if (auto ok = journal_.Reset(generation); !ok) return ok;
    table_->Adopt(std::move(bytes).value());
    assert(table_->header().modificationNumber == generation);
    return {};
}

codec::Status Database::Close() {
    codec::Status status;
    if (journal_.committed() > 0) {
        status = Fold();
    } else {
        table_->KeepOrdersBeside();
    }
    ::close(fd_);
    fd_ = -1;
    return status;
}

}  // namespace horavel::store
