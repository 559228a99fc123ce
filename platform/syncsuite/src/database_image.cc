/*
 * Converts between a database file's bytes and the DatabaseImage the adapters edit. DecodeImage
 * parses the bytes and checks the kind and the uniqueness rules. It keeps the file buffer inside
 * the image, so the entries' views stay valid as long as any copy of the image lives. EncodeImage
 * rebuilds the file's entries from the image and writes a whole file. Keep copies new entry bytes
 * into another buffer owned by the image.
 */
#include "database_image.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace horavel::syncsuite::detail {
namespace {

Error Damaged(std::string_view fileName, const std::string& what) {
    return SyncSuiteFailure(kErrorDamaged,
                            "the database file " + std::string(fileName) + " is damaged: " + what);
}

}  // namespace

Result<DatabaseImage> DecodeImage(std::shared_ptr<const codec::Bytes> file, DatabaseKind kind,
                                  std::string_view fileName) {
    auto parsed = pdb::ParsePdb(*file);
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
    std::vector<uint64_t> keys;
    keys.reserve(contents.EntryCount());
    for (size_t i = 0; i < contents.EntryCount(); ++i) {
        const pdb::PdbEntry entry = contents.Entry(i);
        // Record ids are checked per entry; a zero id fails before any duplicate check.
        if (!resources && entry.uniqueId == 0) return Damaged(fileName, "a record has unique id 0");
        // A resource key packs the type above the 16-bit id: type 1 and id 2 give 65538, so equal
        // keys mean the same type and id pair.
        keys.push_back(resources ? uint64_t{entry.resourceType} << 16 | entry.resourceId
                                 : entry.uniqueId);
        image.entries.push_back(Entry{entry.attributes, entry.uniqueId, entry.resourceType,
                                      entry.resourceId, entry.data});
    }
    // The parsed entries already view this buffer; moving the shared pointer into the image keeps
    // it alive for them.
    image.buffers.push_back(std::move(file));
    // Sorting puts equal keys side by side, and adjacent_find then reports the smallest duplicate.
    std::sort(keys.begin(), keys.end());
    if (const auto twice = std::adjacent_find(keys.begin(), keys.end()); twice != keys.end()) {
        return Damaged(fileName, resources
                                     ? "two resources share a type and id"
                                     : "two records share the unique id " + std::to_string(*twice));
    }
    return image;
}

// push_back may move the vector of pointers, but the Bytes they point to stay put, so views handed
// out earlier remain valid.
codec::ByteView DatabaseImage::Keep(codec::ByteView bytes) {
    buffers.push_back(std::make_shared<const codec::Bytes>(bytes.begin(), bytes.end()));
    return *buffers.back();
}

Result<codec::Bytes> EncodeImage(const DatabaseImage& image) {
    std::vector<pdb::PdbEntry> entries;
    entries.reserve(image.entries.size());
    for (const Entry& entry : image.entries) {
        entries.push_back(pdb::PdbEntry{entry.attributes, entry.uniqueId, entry.resourceType,
                                        entry.resourceId, entry.data});
    }
    auto file = pdb::WritePdb(image.header, image.appInfo, image.sortInfo, entries);
    // Every failure of WritePdb is reported as kErrorDatabaseFull.
    if (!file) return SyncSuiteFailure(kErrorDatabaseFull, file.error().description);
    return std::move(file).value();
}

uint32_t Now1904() {
    // Seconds since 1970 plus the fixed offset to 1904, cut to 32 bits by the cast and the
    // unsigned sum.
    return static_cast<uint32_t>(std::time(nullptr)) + pdb::kUnixTo1904Seconds;
}

}  // namespace horavel::syncsuite::detail
