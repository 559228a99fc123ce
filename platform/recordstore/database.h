#pragma once
// One open database: its file, its journal (which is also its lock) and its records.

#include <memory>
#include <string>

#include "database_paths.h"
#include "file_io.h"
#include "horavel/codec/result.h"
#include "journal.h"
#include "record_table.h"
#include "store/record_store.h"

namespace horavel::store {

// How a scanned journal relates to the file beside it.
enum class JournalState {
    kEmpty,    // no header: new, or its reset was interrupted
    kStale,    // one generation behind (its commits are in the file already), or empty
    kReplayed  // its commits continue the file and have been applied to the table
};

// Applies the journal's commits to the table read from the file beside it. Fails when the
// journal belongs to another version of the file or a commit does not apply.
codec::Result<JournalState> ReplayJournal(const JournalScan& scan, RecordTable& table);

class Database {
  public:
    // nullptr (and no error) when there is no such database, when the path is refused, or
    // when another handle or process has it open. An error when its files are damaged.
    static codec::Result<std::unique_ptr<Database>> Open(const std::string& path);
    // nullptr when the path is refused, the database already exists or is open elsewhere.
    // A scratch database's creation makes no sync; any other is on stable storage when it
    // returns.
    static codec::Result<std::unique_ptr<Database>> Create(const std::string& path, uint32_t type,
                                                           uint32_t creator, Durability durability);
    // False when there is no such database or it is open; an error when removing fails.
    // True once the removal is on stable storage.
    static codec::Result<bool> Delete(const std::string& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    RecordTable& table() { return *table_; }
    const DatabasePaths& paths() const { return paths_; }

    // Synced: every commit is on stable storage when Commit returns. Batched: it survives the
    // process being killed, and reaches stable storage at Close. Scratch: it survives the
    // process being killed, and nothing is ever synced. Leaving scratch folds, so that the
    // file, its name and the journal are all on stable storage before any other commit.
    codec::Status SetDurability(Durability durability);
    // Writes the commit to the journal, then applies it. On failure nothing changes.
    codec::Result<uint32_t> Commit(const JournalCommit& commit);
    // Folds the journal into the file and releases the database.
    codec::Status Close();

  private:
    Database(DatabasePaths paths, int lockFd);
    static codec::Result<std::unique_ptr<Database>> Lock(const std::string& path, bool create);
    codec::Status Recover(const FileBuffer& journalBytes);
    codec::Status Fold();
    // Puts `bytes` in place of the file: durably, unless the database is scratch.
    codec::Status ReplaceFile(codec::ByteView bytes);

    DatabasePaths paths_;
    int fd_ = -1;  // the journal, locked for as long as this object lives
    JournalFile journal_;
    std::unique_ptr<RecordTable> table_;
    Durability durability_ = Durability::kSynced;
};

}  // namespace horavel::store
