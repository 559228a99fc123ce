#pragma once
// Stands between the record store and the C library's file calls in the test program that
// links it (file_call_shim.cc defines open, write, fsync and the rest, and passes each call
// on). It serves two kinds of fault:
// - A power cut: while a folder is followed, it knows what each of its files held at that
//   file's last fsync/fdatasync and which names the folder held at its own last fsync, so
//   it can give the files as a power cut at that instant would leave them: every byte
//   written after the last sync of its file is gone.
// - A killed process: the process ends (_exit) at a chosen call that changes a file, a write
//   having put half its bytes down first.

#include <functional>
#include <map>
#include <string>

#include "horavel/codec/field_codec.h"

namespace horavel::store::testing {

// File name in the folder -> its bytes.
using FolderFiles = std::map<std::string, codec::Bytes>;

// Starts following `folder`, which must be empty. `beforeSync` runs just before each sync of
// one of its files or of the folder itself, while the files are as they were before it.
void FollowFolder(const std::string& folder, std::function<void()> beforeSync);
void StopFollowing();
// The followed folder's files as a power cut at this instant would leave them.
FolderFiles DurableFiles();

// Ends the process at the `n`th call from now that writes, truncates, renames, removes or
// syncs a file (n >= 1).
void ExitAtFileChange(long n);

}  // namespace horavel::store::testing
