#pragma once
// One open database: its file in the device folder, the open lock its mode asks for, and the
// last image read from the file. Before every use the file is looked at again, and read again
// when another adapter or process has replaced it since, so no adapter works from a stale
// copy; a scan, which reads record after record, looks only when the database's change count
// has moved (change_counter.h). Changes are made under the device lock on the freshest image
// and land whole (device_layout.h, point 3).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "change_counter.h"
#include "database_image.h"
#include "device_io.h"
#include "file_lock.h"
#include "horavel/syncsuite/database_info.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/sync_state.h"
#include "names.h"

namespace horavel::syncsuite::detail {

class DatabaseFile {
  public:
    static Result<std::unique_ptr<DatabaseFile>> Open(std::string_view name, DatabaseKind kind,
                                                      int32_t mode);
    static Result<std::unique_ptr<DatabaseFile>> Create(const NewDatabase& database,
                                                        DatabaseKind kind, int32_t mode);
    static Status Delete(std::string_view name);

    // The freshest image; kErrorAccessDenied without the read mode. A new image is a new
    // object: one kept by its shared pointer stays as it was.
    Result<std::shared_ptr<const DatabaseImage>> ForReading();
    // The same for the next step of a scan: the file is looked at only when an adapter has
    // replaced, created or deleted it since the last look.
    Result<std::shared_ptr<const DatabaseImage>> ForScanning();
    // The header's facts, whatever the mode.
    Result<DatabaseInfo> Info();
    // Applies `change` to a copy of the freshest image and puts the copy on disk, with the
    // modification number and date moved on; kErrorAccessDenied without the write mode. When
    // `change` or the write fails, the database stays as it was.
    Status Change(const std::function<Status(DatabaseImage&)>& change);

    const DatabaseName& name() const { return name_; }

  private:
    DatabaseFile(HotSyncSession session, DatabaseName name, DatabaseKind kind, int32_t mode,
                 FileLock openLock, ChangeCounter changes)
        : session_(std::move(session)),
          name_(std::move(name)),
          kind_(kind),
          mode_(mode),
          openLock_(std::move(openLock)),
          changes_(std::move(changes)),
          path_(session_.layout().DatabaseFile(name_.escaped, kind_)) {}

    // The session still runs and the file still exists; read again when it changed.
    Status Refresh();
    // Refresh without the look at the session.
    Status LookAtFile();
    // The session and the mode allow reading.
    Status CheckReading() const;

    HotSyncSession session_;
    DatabaseName name_;
    DatabaseKind kind_;
    int32_t mode_;
    FileLock openLock_;
    ChangeCounter changes_;
    // The change count read before the file was last looked at and found loaded.
    uint64_t changesSeen_ = 0;
    std::filesystem::path path_;
    std::shared_ptr<const DatabaseImage> image_;
    FileIdentity identity_;
    bool loaded_ = false;
    // The file the image came from, while it is known; its identity is compared in place of a
    // look up of the path.
    std::optional<FileWatch> watch_;

    // Keeps the image of the file whose identity is `identity`, now at the path.
    void Loaded(DatabaseImage image, const FileIdentity& identity);
};

}  // namespace horavel::syncsuite::detail
