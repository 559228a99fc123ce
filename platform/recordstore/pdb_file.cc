#include "pdb_file.h"

#include <algorithm>
#include <string_view>

#include "big_endian.h"
#include "store_errors.h"

namespace horavel::pdb {
namespace {

codec::Error Damaged(const std::string& what) {
    return store::StoreFailure(store::kErrorDamagedDatabase, "damaged database file: " + what);
}

}  // namespace

std::string CodeText(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(code >> (24 - 8 * i));
    return text;
}

codec::Result<PdbContents> ParsePdb(ByteView file) {
    if (file.size() < kHeaderSize) return Damaged("shorter than its 78-byte header");
    const uint8_t* p = file.data();
    PdbContents contents;
    PdbHeader& h = contents.header;
    const std::string_view name(reinterpret_cast<const char*>(p + kNameOffset), kNameSize);
    h.name = std::string(name.substr(0, name.find('\0')));
    h.attributes = Get16(p + kAttributesOffset);
    h.version = Get16(p + kVersionOffset);
    h.creationDate = Get32(p + kCreationDateOffset);
    h.modificationDate = Get32(p + kModificationDateOffset);
    h.backupDate = Get32(p + kBackupDateOffset);
    h.modificationNumber = Get32(p + kModificationNumberOffset);
    h.type = Get32(p + kTypeOffset);
    h.creator = Get32(p + kCreatorOffset);
    h.uniqueIdSeed = Get32(p + kUniqueIdSeedOffset);
    if (Get32(p + kNextListOffset) != 0) return Damaged("chained entry lists are not supported");

    const size_t count = Get16(p + kEntryCountOffset);
    const bool resources = h.IsResourceDatabase();
    const size_t entrySize = resources ? kResourceEntrySize : kRecordEntrySize;
    const size_t listEnd = kHeaderSize + count * entrySize;
    if (listEnd > file.size()) return Damaged("the entry list runs past the end of the file");

    // Blocks follow each other in this order: AppInfo, SortInfo, then the entries' data.
    // Each starts at or after the previous one, and after the entry list.
    const uint32_t appInfoAt = Get32(p + kAppInfoOffset);
    const uint32_t sortInfoAt = Get32(p + kSortInfoOffset);
    std::vector<uint32_t> starts;
    starts.reserve(count + 2);
    if (appInfoAt != 0) starts.push_back(appInfoAt);
    if (sortInfoAt != 0) starts.push_back(sortInfoAt);
    contents.entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + kHeaderSize + i * entrySize;
        PdbEntry& entry = contents.entries[i];
        if (resources) {
            entry.resourceType = Get32(e + kResourceEntryType);
            entry.resourceId = Get16(e + kResourceEntryId);
            starts.push_back(Get32(e + kResourceEntryDataOffset));
        } else {
            entry.attributes = e[kRecordEntryAttributes];
            entry.uniqueId = Get24(e + kRecordEntryUniqueId);
            starts.push_back(Get32(e + kRecordEntryDataOffset));
        }
    }
    uint32_t previous = static_cast<uint32_t>(listEnd);
    for (const uint32_t start : starts) {
        if (start < previous) return Damaged("a block starts before the one listed ahead of it");
        if (start > file.size()) return Damaged("a block starts past the end of the file");
        previous = start;
    }
    auto view = [&](size_t i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : file.size();
        return file.subspan(starts[i], end - starts[i]);
    };
    size_t next = 0;
    if (appInfoAt != 0) contents.appInfo = view(next++);
    if (sortInfoAt != 0) contents.sortInfo = view(next++);
    for (size_t i = 0; i < count; ++i) contents.entries[i].data = view(next++);
    return contents;
}

codec::Result<Bytes> WritePdb(const PdbHeader& header, ByteView appInfo, ByteView sortInfo,
                              std::span<const PdbEntry> entries) {
    if (entries.size() > kMaxEntries)
        return store::StoreFailure(store::kErrorDatabaseFull,
                                   "a database holds at most 65,535 records");
    const bool resources = header.IsResourceDatabase();
    const size_t entrySize = resources ? kResourceEntrySize : kRecordEntrySize;
    size_t total =
        kHeaderSize + entries.size() * entrySize + kListGapSize + appInfo.size() + sortInfo.size();
    for (const auto& entry : entries) total += entry.data.size();
    if (total > UINT32_MAX)
        return store::StoreFailure(store::kErrorDatabaseFull, "a database file stays under 4 GB");

    Bytes file(total, 0);
    uint8_t* p = file.data();
    const size_t nameLength = std::min(header.name.size(), kNameSize - 1);
    std::copy_n(header.name.data(), nameLength, p + kNameOffset);
    Put16(p + kAttributesOffset, header.attributes);
    Put16(p + kVersionOffset, header.version);
    Put32(p + kCreationDateOffset, header.creationDate);
    Put32(p + kModificationDateOffset, header.modificationDate);
    Put32(p + kBackupDateOffset, header.backupDate);
    Put32(p + kModificationNumberOffset, header.modificationNumber);
    Put32(p + kTypeOffset, header.type);
    Put32(p + kCreatorOffset, header.creator);
    Put32(p + kUniqueIdSeedOffset, header.uniqueIdSeed);
    Put16(p + kEntryCountOffset, static_cast<uint16_t>(entries.size()));

    size_t at = kHeaderSize + entries.size() * entrySize + kListGapSize;
    auto place = [&](ByteView block) {
        const size_t start = at;
        std::copy(block.begin(), block.end(), p + at);
        at += block.size();
        return static_cast<uint32_t>(start);
    };
    if (!appInfo.empty()) Put32(p + kAppInfoOffset, place(appInfo));
    if (!sortInfo.empty()) Put32(p + kSortInfoOffset, place(sortInfo));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* e = p + kHeaderSize + i * entrySize;
        const uint32_t start = place(entries[i].data);
        if (resources) {
            Put32(e + kResourceEntryType, entries[i].resourceType);
            Put16(e + kResourceEntryId, entries[i].resourceId);
            Put32(e + kResourceEntryDataOffset, start);
        } else {
            Put32(e + kRecordEntryDataOffset, start);
            e[kRecordEntryAttributes] = entries[i].attributes;
            Put24(e + kRecordEntryUniqueId, entries[i].uniqueId & kMaxUniqueId);
        }
    }
    return file;
}

}  // namespace horavel::pdb
