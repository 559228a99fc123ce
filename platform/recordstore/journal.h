#pragma once
// Reading a journal back (ScanJournal) and writing one (JournalFile). See journal_format.h.

#include <cstdint>
#include <string>
#include <vector>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/result.h"
#include "journal_format.h"

namespace horavel::store {

using codec::Bytes;
using codec::ByteView;

struct JournalCommit {
    journal::CommitKind kind = journal::kPut;
    uint32_t uniqueId = 0;
    uint8_t attributes = 0;
    ByteView bytes;  // record bytes (put) or schema block (table)
};

struct JournalScan {
    bool hasHeader = false;  // false: a new journal, or one whose reset was interrupted
    uint32_t generation = 0;
    std::vector<JournalCommit> commits;  // views into the scanned bytes
    size_t end = 0;                      // offset just past the last sound commit
    size_t tornBytes = 0;                // bytes after `end` up to the last nonzero one
    bool laterCommitsLost = false;       // a sound commit lies beyond damaged bytes
};

// Fails only when the header is damaged while commits follow it.
codec::Result<JournalScan> ScanJournal(ByteView file);

Bytes EncodeJournalHeader(uint32_t generation);
Bytes EncodeCommit(uint32_t generation, uint32_t sequence, const JournalCommit& commit);

// The open journal of one database: appends commits at its end and syncs them. Commits are
// copied into the journal mapped into memory: the pages are the operating system's as soon
// as they are written, so a commit survives the process being killed without a call per
// commit. The file is only ever shortened here, under the database's lock.
class JournalFile {
  public:
    JournalFile() = default;
    JournalFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~JournalFile() { Unmap(); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Continues after a scan: the next commit goes to `end` with sequence `nextSequence`.
    void Continue(uint32_t generation, size_t end, uint32_t nextSequence, size_t fileSize);
    // Empties the journal and starts `generation`; on stable storage when it returns.
    codec::Status Reset(uint32_t generation);
    codec::Status Append(const JournalCommit& commit, bool sync);
    codec::Status Sync();
    // False: Sync does nothing, for a database that is never synced.
    void SetSyncs(bool syncs) { syncs_ = syncs; }

    size_t used() const { return end_; }
    uint32_t committed() const { return nextSequence_ - 1; }
    int fd() const { return fd_; }

  private:
    codec::Status WriteAt(ByteView bytes, size_t offset);
    codec::Status Grow(size_t needed);
    // Maps the journal's allocated bytes, when they are not mapped yet.
    codec::Status Map();
    void Unmap();

    int fd_ = -1;
    std::string path_;
    uint32_t generation_ = 0;
    uint32_t nextSequence_ = 1;
    size_t end_ = journal::kHeaderSize;
    size_t allocated_ = 0;  // the file's size: zeros beyond end_
    bool syncs_ = true;
    uint8_t* map_ = nullptr;
    size_t mapped_ = 0;
};

}  // namespace horavel::store
