// A database file and its journal, as opening finds them: read the file, replay the journal,
// rewrite the file, then read, order and search every record. Whatever opens must read back
// the same from the file written for it, as a fold and the next opening would: the same
// table, and the same records with the same ids and attributes in the same order; anything
// else stops the run. Input: a 2-byte big-endian length of the file's part, the file's bytes,
// then the journal's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "database.h"
#include "horavel/codec/record_codec.h"
#include "journal.h"
#include "record_table.h"

using namespace horavel;

namespace {

bool SameRecords(const store::RecordTable& a, const store::RecordTable& b) {
    if (a.hasTable() != b.hasTable() || a.layout().count() != b.layout().count() ||
        a.Count() != b.Count())
        return false;
    for (size_t i = 0; i < a.Count(); ++i) {
        const uint32_t slotA = a.SlotAt(i), slotB = b.SlotAt(i);
        const codec::ByteView bytesA = a.RecordBytes(slotA), bytesB = b.RecordBytes(slotB);
        if (a.UniqueId(slotA) != b.UniqueId(slotB) || a.Attributes(slotA) != b.Attributes(slotB) ||
            !std::equal(bytesA.begin(), bytesA.end(), bytesB.begin(), bytesB.end()))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t fileSize = std::min<size_t>(size - 2, static_cast<size_t>(data[0] << 8 | data[1]));
    const codec::ByteView file(data + 2, fileSize);
    const codec::ByteView journal(data + 2 + fileSize, size - 2 - fileSize);

    auto loaded = store::RecordTable::Load(store::FileBuffer(file));
    if (!loaded) return 0;
    store::RecordTable& table = *loaded.value();
    auto scan = store::ScanJournal(journal);
    if (!scan) return 0;
    if (!store::ReplayJournal(scan.value(), table)) return 0;
    auto rewritten = table.Serialize(table.header().modificationNumber + 1, 0);
    if (!rewritten) return 0;
    auto reopened = store::RecordTable::Load(store::FileBuffer(rewritten.value()));
    if (!reopened || !SameRecords(table, *reopened.value())) std::abort();
    table.Adopt(std::move(rewritten).value());

    for (size_t i = 0; i < table.Count(); ++i)
        (void)codec::DecodeRecord(table.RecordBytes(table.SlotAt(i)), table.schema(),
                                  codec::Flavour::kDesktop);
    for (int32_t field = 0; field < table.layout().count(); ++field) {
        table.SetOrder({field});
        (void)table.Find(field, "A");
        (void)table.Find(0, "1/2/2020");
    }
    return 0;
}
