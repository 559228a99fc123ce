/*
 * Checks GetSchemaReport, which says whether a HotSync is running and lists the fields of the
 * database named Entry as "Field name:… type:…" lines, each ended by CR LF. Both tests control it
 * only through HORAVEL_HOTSYNC_DEVICE.
 */
#include "schema_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "horavel/codec/schema.h"
#include "horavel/syncsuite/database_manager.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::pellaton {
namespace {

namespace fs = std::filesystem;

TEST(GetSchema, OutsideAHotSyncSaysSo) {
    ::unsetenv("HORAVEL_HOTSYNC_DEVICE");
    EXPECT_FALSE(GetSchemaReport().hotSyncRunning);
}

TEST(GetSchema, ListsTheEntryDatabasesFields) {
    const fs::path device = fs::temp_directory_path() / ("getschema-" + std::to_string(::getpid()));
    fs::remove_all(device);
    ASSERT_TRUE(syncsuite::WriteHotSyncUser(device, {1, "Dana"}).ok());
    ::setenv("HORAVEL_HOTSYNC_DEVICE", device.c_str(), 1);

    // While no Entry database exists, the text starts with "Error ".
    EXPECT_EQ(GetSchemaReport().text.substr(0, 6), "Error ") << "no Entry database yet";

    auto db = syncsuite::CreateRecordDatabase({"Entry", "Hrvl", "DATA", 0, 0, 0}, 192);
    ASSERT_TRUE(db.ok());
    const auto schema =
        codec::MakeSchema("S:Customer+C:Hours", true, "Entry", codec::Flavour::kDesktop);
    ASSERT_TRUE(db.value().WriteAppInfoBlock(codec::BuildSchemaBlock(schema.value()).value()).ok());

    const SchemaReport report = GetSchemaReport();
    EXPECT_TRUE(report.hotSyncRunning);
    // Because usesKey is true, a Key field is listed ahead of the two defined fields.
    EXPECT_EQ(report.text,
              "Field name:Key type:5\r\nField name:Customer type:5\r\nField name:Hours type:9\r\n");
    ::unsetenv("HORAVEL_HOTSYNC_DEVICE");
    fs::remove_all(device);
}

}  // namespace
}  // namespace horavel::pellaton
