/*
 * Opens, creates and deletes handheld databases by passing the name or description, the kind and
 * the mode to DatabaseFile, then wrapping the file it returns in a RecordDatabase or a
 * ResourceDatabase. The kind passed decides which of the two the file is opened as, and any error
 * from DatabaseFile is returned unchanged.
 */
#include "horavel/syncsuite/database_manager.h"

#include "database_file.h"

namespace horavel::syncsuite {

using detail::DatabaseFile;

Result<RecordDatabase> OpenRecordDatabase(std::string_view name, int32_t mode) {
    auto file = DatabaseFile::Open(name, DatabaseKind::kRecords, mode);
    // The error is returned before value() is touched, so a failed open never builds a database
    // object.
    if (!file) return file.error();
    return RecordDatabase(std::move(file).value());
}

Result<ResourceDatabase> OpenResourceDatabase(std::string_view name, int32_t mode) {
    auto file = DatabaseFile::Open(name, DatabaseKind::kResources, mode);
    if (!file) return file.error();
    return ResourceDatabase(std::move(file).value());
}

Result<RecordDatabase> CreateRecordDatabase(const NewDatabase& database, int32_t mode) {
    auto file = DatabaseFile::Create(database, DatabaseKind::kRecords, mode);
    if (!file) return file.error();
    return RecordDatabase(std::move(file).value());
}

Result<ResourceDatabase> CreateResourceDatabase(const NewDatabase& database, int32_t mode) {
    auto file = DatabaseFile::Create(database, DatabaseKind::kResources, mode);
    if (!file) return file.error();
    return ResourceDatabase(std::move(file).value());
}

Status DeleteDatabase(std::string_view name) {
    return DatabaseFile::Delete(name);
}

}  // namespace horavel::syncsuite
