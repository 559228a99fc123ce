// A database file and its journal, as opening finds them: read the file, replay the journal,
// rewrite the file, then read, order and search every record. Input: a 2-byte big-endian
// length of the file's part, the file's bytes, then the journal's bytes.
#include <cstddef>
#include <cstdint>

#include "database.h"
#include "horavel/codec/record_codec.h"
#include "journal.h"
#include "record_table.h"

using namespace horavel;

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
