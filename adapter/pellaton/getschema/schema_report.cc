/*
 * Builds the diagnostic's report by opening the Entry database with read access through the Sync
 * Suite's PDDatabaseManager, reading its application info block and decoding that block with
 * codec::ReadSchemaBlock. Each step runs only if the one before it succeeded. The first failure's
 * number and description become the whole text.
 */
#include "schema_report.h"

#include "database_manager.h"
#include "horavel/codec/schema.h"
#include "horavel/com/variant.h"
#include "horavel/syncsuite/sync_state.h"

namespace horavel::pellaton {
namespace {

// Opens with read access only: the diagnostic changes nothing.
constexpr int32_t kReadMode = 128;

// E.g. number 5 with description "Bad" gives "Error 5 (Bad)".
std::string ErrorText(const com::Error& error) {
    return "Error " + std::to_string(error.number) + " (" + error.description + ")";
}

}  // namespace

SchemaReport GetSchemaReport() {
    SchemaReport report;
    report.hotSyncRunning = syncsuite::IsHotSyncRunning();
    // Outside a HotSync no Sync Suite object is created, and text stays empty.
    if (!report.hotSyncRunning) return report;

    auto manager = com::MakeObject<syncsuite::com_face::PDDatabaseManager>().Share();
    auto adapter = manager.Call("OpenDatabase",
                                {com::Variant("Entry"), com::Variant("PDDirect.PDRecordAdapter"),
                                 com::Variant(int32_t{kReadMode})});
    if (!adapter) {
        report.text = ErrorText(adapter.error());
        return report;
    }
    auto block = adapter.value().object().Call("ReadAppInfoBlock", {});
    if (!block) {
        report.text = ErrorText(block.error());
        return report;
    }
    const auto bytes = block.value().bytes();
    auto schema = codec::ReadSchemaBlock(codec::ByteView(bytes.data(), bytes.size()));
    if (!schema.ok()) {
        report.text =
            ErrorText({schema.error().number, schema.error().source, schema.error().description});
        return report;
    }
    // A schema with no fields gives empty text while hotSyncRunning is still set.
    for (const auto& field : schema.value().fields) {
        report.text += "Field name:" + field.name + " type:" + std::to_string(field.type) + "\r\n";
    }
    return report;
}

void ClearSortInfoBlock(const com::ObjectRef& recordAdapter) {
    (void)recordAdapter.Call("WriteSortInfoBlock", {com::Variant()});
}

}  // namespace horavel::pellaton
