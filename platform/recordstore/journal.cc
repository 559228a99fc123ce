#include "journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "big_endian.h"
#include "crc32c.h"
#include "store_errors.h"

namespace horavel::store {
namespace {

using pdb::Get32;
using pdb::Put32;

uint32_t CommitCrc(uint32_t generation, uint32_t length, uint32_t sequence, ByteView payload) {
    uint8_t prefix[12];
    Put32(prefix, generation);
    Put32(prefix + 4, length);
    Put32(prefix + 8, sequence);
    return Crc32c(Crc32c(0, prefix, sizeof prefix), payload.data(), payload.size());
}

bool AllZero(ByteView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The commit at `at` when it is sound for this generation and sequence.
bool ReadCommit(ByteView file, size_t at, uint32_t generation, uint32_t sequence,
                JournalCommit& commit, size_t& next) {
    if (at + journal::kCommitHeaderSize > file.size()) return false;
    const uint8_t* h = file.data() + at;
    const uint32_t length = Get32(h + journal::kCommitLengthOffset);
    if (length == 0 || length > journal::kMaxPayload) return false;
    if (Get32(h + journal::kCommitSequenceOffset) != sequence) return false;
    if (length > file.size() - at - journal::kCommitHeaderSize) return false;
    const ByteView payload = file.subspan(at + journal::kCommitHeaderSize, length);
    if (CommitCrc(generation, length, sequence, payload) != Get32(h + journal::kCommitCrcOffset))
        return false;

    commit = JournalCommit{};
    commit.kind = static_cast<journal::CommitKind>(payload[0]);
    switch (commit.kind) {
        case journal::kPut:
            if (length < journal::kPutPrefix) return false;
            commit.uniqueId = Get32(payload.data() + 1);
            commit.attributes = payload[5];
            commit.bytes = payload.subspan(journal::kPutPrefix);
            break;
        case journal::kDelete:
            if (length != journal::kDeleteSize) return false;
            commit.uniqueId = Get32(payload.data() + 1);
            break;
        case journal::kTable:
            commit.bytes = payload.subspan(1);
            break;
        default:
            return false;
    }
    next = at + journal::PaddedCommitSize(length);
    return true;
}

codec::Error DamagedJournal(const std::string& what) {
    return StoreFailure(kErrorDamagedJournal, "damaged journal: " + what);
}

codec::Error FileError(const std::string& what, const std::string& path) {
    return StoreFailure(kErrorFileSystem, what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

Bytes EncodeJournalHeader(uint32_t generation) {
    Bytes header(journal::kHeaderSize, 0);
    std::copy(journal::kMagic.begin(), journal::kMagic.end(), header.begin());
    Put32(header.data() + journal::kGenerationOffset, generation);
    Put32(header.data() + journal::kHeaderCrcOffset,
          Crc32c(0, header.data(), journal::kHeaderCrcOffset));
    return header;
}

Bytes EncodeCommit(uint32_t generation, uint32_t sequence, const JournalCommit& commit) {
    Bytes payload;
    payload.reserve(journal::kPutPrefix + commit.bytes.size());
    payload.push_back(commit.kind);
    if (commit.kind != journal::kTable) {
        payload.resize(5);
        Put32(payload.data() + 1, commit.uniqueId);
    }
    if (commit.kind == journal::kPut) payload.push_back(commit.attributes);
    payload.insert(payload.end(), commit.bytes.begin(), commit.bytes.end());

    const auto length = static_cast<uint32_t>(payload.size());
    Bytes framed(journal::PaddedCommitSize(length), 0);
    Put32(framed.data() + journal::kCommitLengthOffset, length);
    Put32(framed.data() + journal::kCommitSequenceOffset, sequence);
    Put32(framed.data() + journal::kCommitCrcOffset,
          CommitCrc(generation, length, sequence, payload));
    std::copy(payload.begin(), payload.end(), framed.begin() + journal::kCommitHeaderSize);
    return framed;
}

codec::Result<JournalScan> ScanJournal(ByteView file) {
    JournalScan scan;
    const bool headerSound =
        file.size() >= journal::kHeaderSize &&
        std::equal(journal::kMagic.begin(), journal::kMagic.end(), file.begin()) &&
        Get32(file.data() + journal::kHeaderCrcOffset) ==
            Crc32c(0, file.data(), journal::kHeaderCrcOffset);
    if (!headerSound) {
        // A reset writes the header into an empty file: if it was interrupted, nothing but
        // the header can be there. Anything more means the header itself was damaged.
        if (file.size() > journal::kHeaderSize && !AllZero(file.subspan(journal::kHeaderSize)))
            return DamagedJournal("its header does not check, and commits follow it");
        return scan;
    }
    scan.hasHeader = true;
    scan.generation = Get32(file.data() + journal::kGenerationOffset);

    size_t at = journal::kHeaderSize;
    uint32_t sequence = 1;
    JournalCommit commit;
    size_t next = 0;
    while (ReadCommit(file, at, scan.generation, sequence, commit, next)) {
        scan.commits.push_back(commit);
        at = next;
        ++sequence;
    }
    scan.end = at;

    // What follows the last sound commit: zeros, or the torn tail of an interrupted commit.
    size_t last = file.size();
    while (last > at && file[last - 1] == 0) --last;
    scan.tornBytes = last - at;
    if (scan.tornBytes == 0) return scan;

    // A sound commit further on means the damage is not a torn tail: those commits are lost
    // to this database, and whoever opens it should hear so.
    for (size_t probe = at + journal::kCommitAlignment; probe + journal::kCommitHeaderSize <= last;
         probe += journal::kCommitAlignment) {
        const uint32_t probeSequence = Get32(file.data() + probe + journal::kCommitSequenceOffset);
        if (probeSequence <= sequence || probeSequence - sequence > (1u << 20)) continue;
        if (ReadCommit(file, probe, scan.generation, probeSequence, commit, next)) {
            scan.laterCommitsLost = true;
            break;
        }
    }
    return scan;
}

void JournalFile::Continue(uint32_t generation, size_t end, uint32_t nextSequence,
                           size_t fileSize) {
    generation_ = generation;
    end_ = end;
    nextSequence_ = nextSequence;
    allocated_ = fileSize;
}

codec::Status JournalFile::WriteAt(ByteView bytes, size_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FileError("cannot write the journal", path_);
        done += static_cast<size_t>(n);
    }
    return {};
}

codec::Status JournalFile::Grow(size_t needed) {
    if (needed <= allocated_) return {};
    // A journal without commits stays small; one that is written to grows in steps.
    const size_t target =
        needed <= journal::kHeaderSize + journal::kCommitHeaderSize
            ? needed
            : (needed + journal::kGrowthStep - 1) / journal::kGrowthStep * journal::kGrowthStep;
    const Bytes zeros(target - allocated_, 0);
    if (auto ok = WriteAt(zeros, allocated_); !ok) return ok;
    allocated_ = target;
    return {};
}

codec::Status JournalFile::Map() {
    if (mapped_ == allocated_) return {};
    void* at = map_ == nullptr
                   ? ::mmap(nullptr, allocated_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0)
                   : ::mremap(map_, mapped_, allocated_, MREMAP_MAYMOVE);
    if (at == MAP_FAILED) return FileError("cannot map the journal", path_);  // the old map stays
    map_ = static_cast<uint8_t*>(at);
    mapped_ = allocated_;
    return {};
}

void JournalFile::Unmap() {
    if (map_ != nullptr) ::munmap(map_, mapped_);
    map_ = nullptr;
    mapped_ = 0;
}

codec::Status JournalFile::Reset(uint32_t generation) {
    // Empty first: a crash after this leaves an empty journal, which reads as a new one. No
    // page of it stays mapped past its new end.
    Unmap();
    if (::ftruncate(fd_, 0) != 0) return FileError("cannot empty the journal", path_);
    allocated_ = 0;
    if (auto ok = Grow(journal::kHeaderSize + journal::kCommitHeaderSize); !ok) return ok;
    if (auto ok = WriteAt(EncodeJournalHeader(generation), 0); !ok) return ok;
    generation_ = generation;
    nextSequence_ = 1;
    end_ = journal::kHeaderSize;
    return Sync();
}

codec::Status JournalFile::Append(const JournalCommit& commit, bool sync) {
    const Bytes framed = EncodeCommit(generation_, nextSequence_, commit);
    // Keep a zero commit header after this one, so the log's end stays marked.
    if (auto ok = Grow(end_ + framed.size() + journal::kCommitHeaderSize); !ok) return ok;
    if (auto ok = Map(); !ok) return ok;
    if (sync) {
        // Written by a call, not through the mapping: a store through the mapping into a page
        // that the last sync cleaned faults, and at that fault the file system opens a
        // transaction of its own journal (ext4 does, about every other commit), which left
        // each synced commit waiting several times as long. The mapping shows the bytes all
        // the same: both are the page cache.
        if (auto ok = WriteAt(framed, end_); !ok) return ok;
        if (auto ok = Sync(); !ok) return ok;
    } else {
        std::memcpy(map_ + end_, framed.data(), framed.size());
    }
    end_ += framed.size();
    ++nextSequence_;
    // Commits stay aligned and a zero commit header always follows the last one.
    assert(end_ % journal::kCommitAlignment == 0);
    assert(allocated_ >= end_ + journal::kCommitHeaderSize);
    return {};
}

codec::Status JournalFile::Sync() {
    if (!syncs_) return {};
    if (::fdatasync(fd_) != 0) return FileError("cannot sync the journal", path_);
    return {};
}

}  // namespace horavel::store
