#pragma once
// Files written so that a crash or power loss leaves either the old file or the whole new one:
// the bytes go to a partial file beside the target, are synced, renamed over the target, and
// the folder is synced. Errors name the file and the system's reason ("No space left on
// device").

#include <future>
#include <string>
#include <string_view>

#include "horavel/codec/result.h"

namespace horavel::store {

// Copies `source` to `target`, with the kernel's copy where the file system offers one, in two
// steps so that other work goes on while the copy's bytes go to the disk: made, it copies
// into the partial file and syncs it on a thread of its own (or, when no thread can be had,
// within Finish); Finish waits for that, then renames the partial file over `target` and syncs
// the folder. Ended without Finish, it waits and removes the partial file: `target` is left
// as it was.
class DurableCopy {
  public:
    DurableCopy(std::string source, std::string target);
    ~DurableCopy();
    DurableCopy(const DurableCopy&) = delete;
    DurableCopy& operator=(const DurableCopy&) = delete;

    codec::Status Finish();

  private:
    std::string target_;
    std::future<codec::Status> partial_;  // the partial file written and synced
};

// Writes `bytes` as the whole of `target`.
codec::Status WriteFileDurably(const std::string& target, std::string_view bytes);

// Writes `bytes` as the whole of `target` through a partial file renamed over it, with no sync
// at all: for a small file whose reader checks it whole and falls back on another source when
// it is missing, empty or torn. The next durable write into the same folder makes its name
// durable with its own.
codec::Status WriteFileUnsynced(const std::string& target, std::string_view bytes);

// Creates the folder when it is missing and syncs its parent, so the folder outlives a power
// loss as the files later put into it do.
codec::Status EnsureFolderDurably(const std::string& folder);

// The suffix of the partial file while a target is being written.
inline constexpr std::string_view kPartialSuffix = ".partial";

}  // namespace horavel::store
