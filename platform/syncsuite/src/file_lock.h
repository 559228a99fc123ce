#pragma once
// An advisory lock on a lock file (flock), released when the object goes. Locks taken through
// separate FileLock objects conflict with each other in one process as well as across
// processes, so two adapters of one program keep each other out as two programs would.

#include <filesystem>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite::detail {

class FileLock {
  public:
    enum class Kind { kShared, kExclusive };
    enum class Wait { kBlock, kFail };

    // Creates the lock file when it is missing. With Wait::kFail a conflicting holder gives
    // kErrorDatabaseInUse at once.
    static Result<FileLock> Acquire(const std::filesystem::path& path, Kind kind, Wait wait);

    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace horavel::syncsuite::detail
