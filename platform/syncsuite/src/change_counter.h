#pragma once
// How many times a database file has been replaced, created or deleted, kept in the first
// eight bytes of its lock file (locks/<name>.lock) and mapped into every process that opens
// the database, so that all of them share one count.
//
// What holds: every adapter that puts a new file at the database's path, or removes it, moves
// the count on after doing so and while it holds device.lock (device_layout.h, point 3). An
// adapter that reads the count, then looks at the file, and later finds the count unchanged,
// knows that no adapter of any process has changed the file since that look; it need not look
// again. A file changed in place, which no adapter does, is seen only by looking.

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "horavel/syncsuite/errors.h"

namespace horavel::syncsuite::detail {

class ChangeCounter {
  public:
    // Maps the count of the lock file at `path`, creating the file when it is missing.
    static Result<ChangeCounter> Map(const std::filesystem::path& path);

    ChangeCounter(ChangeCounter&& other) noexcept;
    ChangeCounter& operator=(ChangeCounter&& other) noexcept;
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;
    ~ChangeCounter();

    uint64_t Value() const {
        return std::atomic_ref<uint64_t>(*count_).load(std::memory_order_acquire);
    }
    void MoveOn() { std::atomic_ref<uint64_t>(*count_).fetch_add(1, std::memory_order_acq_rel); }

  private:
    explicit ChangeCounter(uint64_t* count) : count_(count) {}
    uint64_t* count_ = nullptr;  // in a shared mapping of the lock file
};

}  // namespace horavel::syncsuite::detail
