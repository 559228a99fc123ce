/*
 * Opens, creates and deletes databases in the running HotSync's device folder, and keeps each open
 * DatabaseFile's image in step with its file. Open checks the name and mode and finds which kind
 * the file is. It then takes the database's open lock without waiting (shared, or exclusive for
 * the exclusive mode), maps the change count on the same lock file, and loads the image. Create
 * and Delete work under the blocking device lock and move the count on after touching the file.
 * Reads go through LookAtFile, which compares file identities before reading again. Change writes
 * a new image under the device lock and reloads it from the written bytes.
 */
#include "database_file.h"

#include <optional>
#include <utility>

#include "horavel/codec/windows1252.h"

namespace horavel::syncsuite::detail {
namespace {

// The mode may use only the known bits and must hold read or write. For example 32 (exclusive
// alone) fails, while 160 (read plus exclusive) passes.
Status CheckMode(int32_t mode) {
    if ((mode & ~open_mode::kKnownBits) != 0 ||
        (mode & (open_mode::kRead | open_mode::kWrite)) == 0) {
        return SyncSuiteFailure(kErrorInvalidArgument,
                                "the open mode " + std::to_string(mode) +
                                    " is not a combination of read (128), write (64), "
                                    "exclusive (32) and show-secret (16) with read or write");
    }
    return Status::Ok();
}

Error NoSuchDatabase(const DatabaseName& name) {
    return SyncSuiteFailure(kErrorNotFound, "the database \"" + name.text + "\" does not exist");
}

DatabaseKind Other(DatabaseKind kind) {
    return kind == DatabaseKind::kRecords ? DatabaseKind::kResources : DatabaseKind::kRecords;
}

const char* KindText(DatabaseKind kind) {
    return kind == DatabaseKind::kRecords ? "a record database" : "a resource database";
}

// Which kind of database the name has on the device, if any.
Result<std::optional<DatabaseKind>> FindDatabase(const DeviceLayout& layout,
                                                 const DatabaseName& name) {
    // Records are looked up before resources, and the first file found decides the kind; a failed
    // lookup stops the search at once.
    if (Status status = CheckFolder(layout.DatabasesFolder()); !status) return status.error();
    for (const DatabaseKind kind : {DatabaseKind::kRecords, DatabaseKind::kResources}) {
        auto lookup = LookUpFile(layout.DatabaseFile(name.escaped, kind));
        if (!lookup) return lookup.error();
        if (lookup.value().exists) return std::optional<DatabaseKind>(kind);
    }
    return std::optional<DatabaseKind>();
}

// Waits until the device lock is free; callers keep the result in scope for the span that must
// exclude other creators, deleters and changers.
Result<FileLock> LockDevice(const DeviceLayout& layout) {
    return FileLock::Acquire(layout.DeviceLock(), FileLock::Kind::kExclusive,
                             FileLock::Wait::kBlock);
}

}  // namespace

Result<std::unique_ptr<DatabaseFile>> DatabaseFile::Open(std::string_view name, DatabaseKind kind,
                                                         int32_t mode) {
    auto session = HotSyncSession::Current();
    if (!session) return session.error();
    auto checked = CheckDatabaseName(name);
    if (!checked) return checked.error();
    if (Status status = CheckMode(mode); !status) return status.error();
    const DeviceLayout& layout = session.value().layout();

    auto found = FindDatabase(layout, checked.value());
    if (!found) return found.error();
    if (!found.value()) return NoSuchDatabase(checked.value());
    // An existing file of the other kind is reported as kErrorWrongKind, not as a missing
    // database.
    if (*found.value() != kind) {
        return SyncSuiteFailure(kErrorWrongKind, "the database \"" + checked.value().text +
                                                     "\" is " + KindText(Other(kind)) + ", not " +
                                                     KindText(kind));
    }
    if (Status status = EnsureFolder(layout.LocksFolder()); !status) return status.error();
    const bool exclusive = (mode & open_mode::kExclusive) != 0;
    // kFail makes a conflicting holder give kErrorDatabaseInUse at once instead of waiting. An
    // exclusive request meets any other holder, while a shared one meets only an exclusive holder,
    // hence the two wordings below.
    auto lock = FileLock::Acquire(layout.LockFile(checked.value().escaped),
                                  exclusive ? FileLock::Kind::kExclusive : FileLock::Kind::kShared,
                                  FileLock::Wait::kFail);
    if (!lock) {
        if (lock.error().number != kErrorDatabaseInUse) return lock.error();
        return SyncSuiteFailure(kErrorDatabaseInUse,
                                "the database \"" + checked.value().text + "\" is open " +
                                    (exclusive ? "elsewhere" : "exclusively elsewhere"));
    }
    // Mapped on the very lock file the open lock was taken on, so every opener of this database
    // shares one count.
    auto changes = ChangeCounter::Map(layout.LockFile(checked.value().escaped));
    if (!changes) return changes.error();
    std::unique_ptr<DatabaseFile> file(
        new DatabaseFile(std::move(session).value(), std::move(checked).value(), kind, mode,
                         std::move(lock).value(), std::move(changes).value()));
    // The first load happens here: a successful LookAtFile leaves loaded_ set, so a returned
    // DatabaseFile always holds an image.
    if (Status status = file->Refresh(); !status) return status.error();
    return file;
}

Result<std::unique_ptr<DatabaseFile>> DatabaseFile::Create(const NewDatabase& database,
                                                           DatabaseKind kind, int32_t mode) {
    auto session = HotSyncSession::Current();
    if (!session) return session.error();
    auto name = CheckDatabaseName(database.name);
    if (!name) return name.error();
    auto creator = FourCharacterCode(database.creator, "creator");
    if (!creator) return creator.error();
    auto type = FourCharacterCode(database.type, "type");
    if (!type) return type.error();
    // cardNumber must be exactly 0. Flags and version must fit in 16 bits, because the header
    // stores them through uint16_t casts below.
    for (const Status& status :
         {CheckMode(mode), CheckRange(database.flags, 0, 0xFFFF, "database attribute word"),
          CheckRange(database.version, 0, 0xFFFF, "database version"),
          CheckRange(database.cardNumber, 0, 0, "memory card number")}) {
        if (!status) return status.error();
    }
    const bool resources = kind == DatabaseKind::kResources;
    // A record database carrying the resource bit would not decode as records; for a resource
    // database the bit is added below instead.
    if (!resources && (database.flags & pdb::kDatabaseResource) != 0) {
        return SyncSuiteFailure(kErrorInvalidArgument,
                                "the resource attribute asks for a resource database");
    }

    const DeviceLayout& layout = session.value().layout();
    if (Status status = EnsureFolder(layout.DatabasesFolder()); !status) return status.error();
    {
        auto deviceLock = LockDevice(layout);
        if (!deviceLock) return deviceLock.error();
        auto found = FindDatabase(layout, name.value());
        if (!found) return found.error();
        if (found.value()) {
            return SyncSuiteFailure(kErrorAlreadyExists, "a database named \"" + name.value().text +
                                                             "\" already exists");
        }
        DatabaseImage image;
        pdb::PdbHeader& header = image.header;
        header.name = name.value().ansi;
        header.attributes = static_cast<uint16_t>(database.flags) |
                            (resources ? pdb::kDatabaseResource : uint16_t{0});
        header.version = static_cast<uint16_t>(database.version);
        // Both dates start equal, in the header's 1904 clock.
        header.creationDate = header.modificationDate = Now1904();
        header.type = type.value();
        header.creator = creator.value();
        auto bytes = EncodeImage(image);
        if (!bytes) return bytes.error();
        // Adapters still open on a database of this name that was deleted see the new one.
        if (Status status = EnsureFolder(layout.LocksFolder()); !status) return status.error();
        auto changes = ChangeCounter::Map(layout.LockFile(name.value().escaped));
        if (!changes) return changes.error();
        const Status written =
            ReplaceFileDurably(layout.DatabaseFile(name.value().escaped, kind),
                               layout.TempFile(name.value().escaped, kind), bytes.value());
        changes.value().MoveOn();  // also when the write failed part way: look again
        if (!written) return written.error();
    }
    // Reopening with the caller's name and mode finds, locks and loads the new database like any
    // other.
    return Open(database.name, kind, mode);
}

Status DatabaseFile::Delete(std::string_view name) {
    auto session = HotSyncSession::Current();
    if (!session) return session.error();
    auto checked = CheckDatabaseName(name);
    if (!checked) return checked.error();
    const DeviceLayout& layout = session.value().layout();

    // The device lock keeps creators and changers out between the existence check and the removal.
    auto deviceLock = LockDevice(layout);
    if (!deviceLock) return deviceLock.error();
    auto found = FindDatabase(layout, checked.value());
    if (!found) return found.error();
    if (!found.value()) return NoSuchDatabase(checked.value());
    if (Status status = EnsureFolder(layout.LocksFolder()); !status) return status;
    // A shared lock is refused only while someone holds the database exclusively.
    auto probe = FileLock::Acquire(layout.LockFile(checked.value().escaped),
                                   FileLock::Kind::kShared, FileLock::Wait::kFail);
    if (!probe) {
        if (probe.error().number != kErrorDatabaseInUse) return probe.error();
        return SyncSuiteFailure(kErrorDatabaseInUse, "the database \"" + checked.value().text +
                                                         "\" is open exclusively");
    }
    auto changes = ChangeCounter::Map(layout.LockFile(checked.value().escaped));
    if (!changes) return changes.error();
    const Status removed =
        RemoveFileDurably(layout.DatabaseFile(checked.value().escaped, *found.value()));
    changes.value().MoveOn();  // also when the removal failed part way: look again
    return removed;
}

// If no watch can be opened, watch_ is cleared rather than left on an older file, so LookAtFile
// falls back to looking up the path.
void DatabaseFile::Loaded(DatabaseImage image, const FileIdentity& identity) {
    image_ = std::make_shared<const DatabaseImage>(std::move(image));
    identity_ = identity;
    loaded_ = true;
    // Without a watch every use looks the path up, which is slower but as sure.
    auto watch = FileWatch::Open(path_);
    if (watch) {
        watch_.emplace(std::move(watch).value());
    } else {
        watch_.reset();
    }
}

// Open, Info and Change use this. Reads go through CheckReading and then LookAtFile, so each use
// makes one session check.
Status DatabaseFile::Refresh() {
    if (Status status = session_.CheckVariable(); !status) return status;
    return LookAtFile();
}

Status DatabaseFile::LookAtFile() {
    // One look at the file per use: at the file loaded last while it is still linked and
    // unchanged, else at the path; the folder is looked at only when the file is missing, to
    // tell an ended HotSync from a deleted database. The change count is read first: a change
    // after it moves it on again.
    const uint64_t changes = changes_.Value();
    // Fast path: the watched file is still linked and has the loaded identity, so neither the path
    // nor the bytes are touched.
    if (loaded_ && watch_) {
        const std::optional<FileIdentity> identity = watch_->LinkedIdentity();
        if (identity && *identity == identity_) {
            changesSeen_ = changes;
            return Status::Ok();
        }
    }
    const std::filesystem::path& path = path_;
    auto lookup = LookUpFile(path);
    if (!lookup) return lookup.error();
    // The file is missing. loaded_ is cleared so the next use reads again, and session_.Check runs
    // first so that an ended HotSync reports its own error instead of a deleted database.
    if (!lookup.value().exists) {
        loaded_ = false;
        if (Status status = session_.Check(); !status) return status;
        return NoSuchDatabase(name_);
    }
    // The path holds the same file that was loaded, as happens when no watch is open or the watch
    // could not confirm it.
    if (loaded_ && lookup.value().identity == identity_) {
        changesSeen_ = changes;
        return Status::Ok();
    }
    // The file can vanish between the lookup and the read; a kErrorNotFound here is still reported
    // as a missing database.
    auto file = ReadWholeFile(path, kMaxDatabaseFileSize);
    if (!file) {
        loaded_ = false;
        if (file.error().number == kErrorNotFound) return NoSuchDatabase(name_);
        return file.error();
    }
    auto image = DecodeImage(std::make_shared<const codec::Bytes>(std::move(file.value().bytes)),
                             kind_, path.filename().string());
    if (!image) {
        loaded_ = false;
        return image.error();
    }
    Loaded(std::move(image).value(), file.value().identity);
    // `changes` was read before the look, so any change during the read moves the count past
    // changesSeen_ and the next scan looks again.
    changesSeen_ = changes;
    return Status::Ok();
}

Status DatabaseFile::CheckReading() const {
    if (Status status = session_.CheckVariable(); !status) return status;
    if ((mode_ & open_mode::kRead) == 0) {
        return SyncSuiteFailure(kErrorAccessDenied,
                                "the database \"" + name_.text + "\" was not opened for reading");
    }
    return Status::Ok();
}

Result<std::shared_ptr<const DatabaseImage>> DatabaseFile::ForReading() {
    if (Status status = CheckReading(); !status) return status.error();
    if (Status status = LookAtFile(); !status) return status.error();
    return image_;
}

Result<std::shared_ptr<const DatabaseImage>> DatabaseFile::ForScanning() {
    if (Status status = CheckReading(); !status) return status.error();
    // Skips the look when the shared count still equals the one seen at the last successful look.
    // For example, seen 7 with the count still 7 returns the image without touching the file; the
    // session and mode checks still run.
    if (loaded_ && changes_.Value() == changesSeen_) return image_;
    if (Status status = LookAtFile(); !status) return status.error();
    return image_;
}

Result<DatabaseInfo> DatabaseFile::Info() {
    // Refresh is used here, not CheckReading, so a handle opened only for writing can still read
    // the header.
    if (Status status = Refresh(); !status) return status.error();
    const pdb::PdbHeader& header = image_->header;
    return DatabaseInfo{codec::AnsiToUtf8(header.name),
                        CodeToText(header.creator),
                        CodeToText(header.type),
                        header.attributes,
                        header.version,
                        header.modificationNumber};
}

Status DatabaseFile::Change(const std::function<Status(DatabaseImage&)>& change) {
    if (Status status = session_.Check(); !status) return status;
    if ((mode_ & open_mode::kWrite) == 0) {
        return SyncSuiteFailure(kErrorAccessDenied,
                                "the database \"" + name_.text + "\" was not opened for writing");
    }
    // The device lock comes before Refresh, so the change starts from the latest file and no other
    // adapter writes until the new file is in place.
    auto deviceLock = LockDevice(session_.layout());
    if (!deviceLock) return deviceLock.error();
    if (Status status = Refresh(); !status) return status;

    DatabaseImage changed = *image_;  // shares the buffers: the entries' bytes are not copied
    if (Status status = change(changed); !status) return status;
    // Only the copy is changed; image_ stays as it was, so a failed change or write leaves the
    // loaded image untouched.
    ++changed.header.modificationNumber;
    changed.header.modificationDate = Now1904();
    auto bytes = EncodeImage(changed);
    if (!bytes) return bytes.error();

    // From here the file may be new or old: read it again next time unless all went well.
    loaded_ = false;
    const std::filesystem::path& path = path_;
    const Status replaced =
        ReplaceFileDurably(path, session_.layout().TempFile(name_.escaped, kind_), bytes.value());
    changes_.MoveOn();  // also when the replacement failed part way: every adapter looks again
    if (!replaced) return replaced;
    // No other adapter changes the file while the device lock is held: this count is the
    // written file's.
    const uint64_t changes = changes_.Value();
    // A failed lookup returns its error although the file was written; loaded_ stays false, so the
    // next use reads the file again.
    auto lookup = LookUpFile(path);
    if (!lookup) return lookup.error();
    // The image is taken again from the bytes just written, so that the entries lie in one
    // buffer instead of gathering one per change.
    auto written = DecodeImage(std::make_shared<const codec::Bytes>(std::move(bytes).value()),
                               kind_, path.filename().string());
    // If the file is gone or the written bytes do not decode, nothing is kept and loaded_ stays
    // false, so the next use reads the path; the write still counts as done.
    if (lookup.value().exists && written) {
        Loaded(std::move(written).value(), lookup.value().identity);
        changesSeen_ = changes;
    }
    return Status::Ok();
}

}  // namespace horavel::syncsuite::detail
