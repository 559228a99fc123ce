/*
 * Reports on a database the way Open would find it, but only reads: the journal is opened
 * read-only and locked without waiting, the file is loaded into a RecordTable, ReplayJournal
 * applies the journal's commits to that table in memory, and every record is then decoded under
 * the schema. Nothing is synced, reset, folded or kept aside. The first problem ends the check
 * with sound still false, while notes gather along the way.
 */
#include "database_check.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "database.h"
#include "database_paths.h"
#include "file_io.h"
#include "horavel/codec/record_codec.h"
#include "journal.h"
#include "record_table.h"

namespace horavel::store {

CheckReport CheckDatabase(const std::string& path) {
    CheckReport report;
    // Returns a copy of the report, so each failing step can end the check with one return, with
    // sound still false.
    auto problem = [&](std::string text) {
        report.problems.push_back(std::move(text));
        return report;
    };
    if (!IsSafeDatabasePath(path)) return problem("the path " + path + " is refused");
    const DatabasePaths paths(path);

    // Hold the lock while reading, so that no other process changes the files meanwhile.
    const int fd = ::open(paths.journal.c_str(), O_RDONLY | O_CLOEXEC);
    // Saved at once, because later calls may change errno; it tells a missing journal (reported as
    // none) from one that cannot be opened.
    const int openError = errno;
    // Without a journal there is nothing to lock, and the file is read unlocked. LOCK_NB reports a
    // database held open elsewhere at once instead of waiting for it.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return problem("the database is open in another process");
    }
    // Keeps the lock until the report is returned, on every path.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};

    auto file = ReadWholeFile(paths.file);
    if (!file) return problem(file.error().description);
    if (!file.value()) return problem("there is no database file " + paths.file);
    auto loaded = RecordTable::Load(std::move(*file.value()));
    if (!loaded) return problem(loaded.error().description);
    RecordTable& table = *loaded.value();
    report.notes.push_back("file: " + paths.file + ", " + std::to_string(table.Count()) +
                           " records, modification number " +
                           std::to_string(table.header().modificationNumber));
    if (!table.hasTable()) report.notes.push_back("the database has no table yet");

    if (fd < 0) {
        if (openError != ENOENT) {
            // The open's error is put back before the description is built.
            errno = openError;
            return problem(FileSystemError("cannot open", paths.journal).description);
        }
        report.notes.push_back("journal: none");
    } else {
        auto bytes = ReadWholeFd(fd, paths.journal);
        if (!bytes) return problem(bytes.error().description);
        auto scanned = ScanJournal(bytes.value().view());
        if (!scanned) return problem(scanned.error().description);
        const JournalScan& scan = scanned.value();
        // The commits change only this table in memory, so the record check below covers them too.
        auto state = ReplayJournal(scan, table);
        if (!state) return problem(state.error().description);
        if (state.value() == JournalState::kEmpty) {
            report.notes.push_back("journal: empty");
        } else if (state.value() == JournalState::kStale) {
            report.notes.push_back(
                "journal: left over from the last rewrite of the file, "
                "already contained in it");
        } else {
            report.notes.push_back("journal: " + std::to_string(scan.commits.size()) +
                                   " commits not yet in the file");
            // Open would keep such a journal aside and keep only the commits before scan.end, so
            // here it is not sound.
            if (scan.laterCommitsLost)
                return problem("damaged journal: sound commits follow damaged bytes at offset " +
                               std::to_string(scan.end) + "; opening keeps only those before");
            // A torn tail is what a crash during a commit leaves, so it is only a note.
            if (scan.tornBytes > 0)
                report.notes.push_back("journal: " + std::to_string(scan.tornBytes) +
                                       " bytes of an interrupted commit at its end, which the "
                                       "next open drops");
        }
    }

    // Every record must read under the table, values included.
    table.SetOrder({});
    for (size_t i = 0; i < table.Count(); ++i) {
        const uint32_t slot = table.SlotAt(i);
        auto values =
            codec::DecodeRecord(table.RecordBytes(slot), table.schema(), codec::Flavour::kDesktop);
        if (!values)
            return problem("record " + std::to_string(i) + " (unique id " +
                           std::to_string(table.UniqueId(slot)) +
                           ") does not read: " + values.error().description);
    }
    report.notes.push_back(std::to_string(table.Count()) + " records after the journal");
    report.sound = true;
    return report;
}

}  // namespace horavel::store
