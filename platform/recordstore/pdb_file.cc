#include "pdb_file.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "big_endian.h"
#include "store_errors.h"

namespace horavel::pdb {
namespace {

codec::Error Damaged(const std::string& what) {
    return store::StoreFailure(store::kErrorDamagedDatabase, "damaged database file: " + what);
}

size_t EntrySize(const PdbHeader& h) {
    return h.IsResourceDatabase() ? kResourceEntrySize : kRecordEntrySize;
}

uint32_t EntryDataOffset(const uint8_t* file, const PdbHeader& h, size_t i) {
    const uint8_t* e = file + kHeaderSize + i * EntrySize(h);
    return Get32(e + (h.IsResourceDatabase() ? kResourceEntryDataOffset : kRecordEntryDataOffset));
}

// Whether every record's data starts at or after the previous one's (the first at or after
// `previous`) and within the file. One pass, without a branch a record: a record list is as
// long as the database; the caller looks for the record at fault only when there is one. It
// notes meanwhile whether each unique id is above the one before it.
bool RecordListInPlace(const uint8_t* file, size_t count, uint64_t previous, size_t fileSize,
                       bool& idsRise) {
    // Each difference below is of numbers far below 2^63: it sets the top bit of the word
    // exactly when it goes below zero, that is when the order it stands for is broken.
    uint64_t misplaced = 0, idsFall = 0;
    uint64_t previousId = 0;
    const uint8_t* e = file + kHeaderSize;
#pragma GCC unroll 4
    for (size_t i = 0; i < count; ++i, e += kRecordEntrySize) {
        const uint64_t entry = Get64(e);  // data offset, attributes, unique id
        const uint64_t start = entry >> 32;
        const uint64_t id = entry & kMaxUniqueId;
        misplaced |= start - previous;
        idsFall |= id - previousId - 1;
        previous = start;
        previousId = id;
    }
    misplaced |= fileSize - previous;  // in order, they all end in the file if the last does
    constexpr uint64_t kTop = uint64_t{1} << 63;
    idsRise = (idsFall & kTop) == 0;
    return (misplaced & kTop) == 0;
}

codec::Error Misplaced(bool beforePrevious) {
    return Damaged(beforePrevious ? "a block starts before the one listed ahead of it"
                                  : "a block starts past the end of the file");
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
    const size_t listEnd = kHeaderSize + count * EntrySize(h);
    if (listEnd > file.size()) return Damaged("the entry list runs past the end of the file");

    // Blocks follow each other in this order: AppInfo, SortInfo, then the entries' data.
    // Each starts at or after the previous one, and after the entry list.
    const uint32_t appInfoAt = Get32(p + kAppInfoOffset);
    const uint32_t sortInfoAt = Get32(p + kSortInfoOffset);
    uint64_t previous = listEnd;
    for (const uint32_t start : {appInfoAt, sortInfoAt}) {
        if (start == 0) continue;
        if (start < previous || start > file.size()) return Misplaced(start < previous);
        previous = start;
    }
    const bool records = !h.IsResourceDatabase();
    bool idsRise = records;
    if (!records || !RecordListInPlace(p, count, previous, file.size(), idsRise)) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t start = EntryDataOffset(p, h, i);
            if (start < previous || start > file.size()) return Misplaced(start < previous);
            previous = start;
        }
        assert(!records);  // a record list found out of place has an entry at fault
    }

    contents.file_ = file;
    contents.count_ = count;
    contents.idsRise_ = idsRise;
    const uint64_t firstData = count > 0 ? EntryDataOffset(p, h, 0) : file.size();
    if (appInfoAt != 0)
        contents.appInfo =
            file.subspan(appInfoAt, (sortInfoAt != 0 ? sortInfoAt : firstData) - appInfoAt);
    if (sortInfoAt != 0) contents.sortInfo = file.subspan(sortInfoAt, firstData - sortInfoAt);
    return contents;
}

PdbEntry PdbContents::Entry(size_t i) const {
    const uint8_t* p = file_.data();
    const uint8_t* e = p + kHeaderSize + i * EntrySize(header);
    const uint64_t start = EntryDataOffset(p, header, i);
    const uint64_t end = i + 1 < count_ ? EntryDataOffset(p, header, i + 1) : file_.size();
    PdbEntry entry;
    if (header.IsResourceDatabase()) {
        entry.resourceType = Get32(e + kResourceEntryType);
        entry.resourceId = Get16(e + kResourceEntryId);
    } else {
        entry.attributes = e[kRecordEntryAttributes];
        entry.uniqueId = Get24(e + kRecordEntryUniqueId);
    }
    entry.data = file_.subspan(start, end - start);
    return entry;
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
