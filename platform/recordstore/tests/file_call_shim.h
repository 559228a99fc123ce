#pragma once
// Stands between the record store and the C library's file calls in the test program that
// links it (file_call_shim.cc defines open, write, fsync and the rest, and passes each call
// on). It serves two kinds of fault:
// - A power cut: while a folder is followed, it knows what each of its files held at that
//   file's last fsync/fdatasync and which names the folder held at its own last fsync, so
//   it can give the files as a power cut at that instant would leave them. DurableFiles
//   gives what the disk is sure to hold: every byte written after the last sync of its file
//   is gone, and every name made after the folder's last sync. PossibleFiles gives one of
//   the other ways the disk may be left, as file systems are found to leave it: of what was
//   written since a file's last sync, any 512-byte sectors may have reached the disk and the
//   rest not (pages torn and written out of order), its size may be the old or the new one,
//   and of the names made, renamed or removed since the folder's last sync any may have
//   reached the disk, whether or not the data they name was synced. A page written twice
//   between syncs is kept in its latest form or its synced one, never one in between.
// - A killed process: the process ends (_exit) at a chosen call that changes a file, a write
//   having put half its bytes down first.
// - A coarse clock: stat reports a chosen file's times as they were when the clock stopped,
//   as a file system whose clock ticks coarsely does for every change within one tick.
// - Time passing: stat reports a chosen file's times as that many seconds older.

#include <functional>
#include <map>
#include <random>
#include <string>

#include "horavel/codec/field_codec.h"

namespace horavel::store::testing {

// File name in the folder -> its bytes.
using FolderFiles = std::map<std::string, codec::Bytes>;

// Starts following `folder`; the files it holds now count as on stable storage. `beforeSync`
// runs just before each sync of one of its files or of the folder itself, while the files
// are as they were before it.
void FollowFolder(const std::string& folder, std::function<void()> beforeSync);
void StopFollowing();
// The followed folder's files as a power cut at this instant is sure to leave them.
FolderFiles DurableFiles();
// One way a power cut at this instant may leave them, chosen by `random`.
FolderFiles PossibleFiles(std::mt19937& random);

// Stops the clock for the file at `path`: from now on stat reports the times it has now,
// whatever changes it. An empty path lets the clock go again.
void FreezeTimes(const std::string& path);

// Makes stat report the file at `path` as changed `seconds` before it was, whatever changes
// it from now on: as if the test ran that much later. An empty path ends it.
void AgeTimes(const std::string& path, int seconds);

// Ends the process at the `n`th call from now that writes, truncates, renames, removes or
// syncs a file (n >= 1).
void ExitAtFileChange(long n);

}  // namespace horavel::store::testing
