#include "database_image.h"

#include <ctime>
#include <set>
#include <utility>

namespace horavel::syncsuite::detail {
namespace {

Error Damaged(std::string_view fileName, const std::string& what) {
    return SyncSuiteFailure(kErrorDamaged,
                            "the database file " + std::string(fileName) + " is damaged: " + what);
}

}  // namespace

Result<DatabaseImage> DecodeImage(codec::ByteView file, DatabaseKind kind,
                                  std::string_view fileName) {
    auto parsed = pdb::ParsePdb(file);
    if (!parsed) return Damaged(fileName, parsed.error().description);
    const pdb::PdbContents& contents = parsed.value();
    const bool resources = kind == DatabaseKind::kResources;
    if (contents.header.IsResourceDatabase() != resources) {
        return Damaged(fileName, resources ? "it holds records, not resources"
                                           : "it holds resources, not records");
    }
    DatabaseImage image;
    image.header = contents.header;
    image.appInfo.assign(contents.appInfo.begin(), contents.appInfo.end());
    image.sortInfo.assign(contents.sortInfo.begin(), contents.sortInfo.end());
    image.entries.reserve(contents.EntryCount());
    std::set<uint64_t> seen;
    for (size_t i = 0; i < contents.EntryCount(); ++i) {
        const pdb::PdbEntry entry = contents.Entry(i);
        const uint64_t key =
            resources ? uint64_t{entry.resourceType} << 16 | entry.resourceId : entry.uniqueId;
        if (!resources && entry.uniqueId == 0) return Damaged(fileName, "a record has unique id 0");
        if (!seen.insert(key).second) {
            return Damaged(fileName, resources ? "two resources share a type and id"
                                               : "two records share the unique id " +
                                                     std::to_string(entry.uniqueId));
        }
        image.entries.push_back(Entry{entry.attributes, entry.uniqueId, entry.resourceType,
                                      entry.resourceId,
                                      codec::Bytes(entry.data.begin(), entry.data.end())});
    }
    return image;
}

Result<codec::Bytes> EncodeImage(const DatabaseImage& image) {
    std::vector<pdb::PdbEntry> entries;
    entries.reserve(image.entries.size());
    for (const Entry& entry : image.entries) {
        entries.push_back(pdb::PdbEntry{entry.attributes, entry.uniqueId, entry.resourceType,
                                        entry.resourceId, entry.data});
    }
    auto file = pdb::WritePdb(image.header, image.appInfo, image.sortInfo, entries);
    if (!file) return SyncSuiteFailure(kErrorDatabaseFull, file.error().description);
    return std::move(file).value();
}

uint32_t Now1904() {
    return static_cast<uint32_t>(std::time(nullptr)) + pdb::kUnixTo1904Seconds;
}

}  // namespace horavel::syncsuite::detail
