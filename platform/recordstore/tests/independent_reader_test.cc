// Files this store writes read the same in an independent reader (Palm::PDB, run by perl),
// and a file that reader's writer made, with a schema block, opens in the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "horavel/codec/record_codec.h"
#include "horavel/codec/schema.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

// Gives two lowercase hex digits per byte, first byte first, so the bytes {0x0a, 0xff} give "0aff"
// and an empty view gives "". `digits` holds the two digits plus the terminator snprintf writes.
std::string Hex(codec::ByteView bytes) {
    std::string text;
    char digits[3];
    for (const uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// Collects everything the command prints on standard output, 4096 bytes at a time until fread
// gives 0. A nonzero status from pclose counts as a test failure, and the failure message names
// the command.
std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

// Builds the perl command line for a script in the folder HORAVEL_READER_SCRIPTS names. Callers
// append the arguments and wrap paths in single quotes.
std::string Script(const char* name) {
    return std::string("perl ") + HORAVEL_READER_SCRIPTS + "/" + name;
}

// Both tests encode the records against this schema. Its built block is what the store must put in
// the file's app info and what the independent writer is given.
const codec::SchemaBlock kTable = [] {
    codec::SchemaBlock schema;
    schema.schemaName = "Customers-Hrvl";
    schema.fields = {{"Key", codec::kFieldString},
                     {"Name", codec::kFieldString},
                     {"Rate", codec::kFieldCurrency},
                     {"Since", codec::kFieldDate}};
    schema.fieldCount = 4;
    return schema;
}();

const std::vector<RecordStruct> kRecords = {
    {std::string("C1"), std::string("Acme Ltd"), Currency{1250000},
     codec::DateTime::FromCivil(2020, 5, 1)},
    {std::string("C2"), std::string("Zoë & Co"), Currency{-15},
     codec::DateTime::FromCivil(1999, 12, 31, 23, 59, 59)},
};

// Gives the bytes the desktop flavour of record encoding produces for `record` under kTable, as
// hex, so they can be compared with what the reader prints.
std::string RecordHex(const RecordStruct& record) {
    auto bytes = codec::EncodeRecord(record, kTable, codec::Flavour::kDesktop);
    EXPECT_TRUE(bytes.ok());
    return Hex(bytes.value());
}

TEST_F(RecordStoreTest, TheIndependentReaderReadsWhatTheStoreWrites) {
    const Handle h =
        store_.CreateDatabase(PathOf("Customers-Hrvl"), PackCode("DATA"), PackCode("Hrvl"));
    ASSERT_TRUE(store_.CreateTable(h, "Customers-Hrvl",
                                   "Key String, Name String, Rate Currency, Since Date,"));
    for (const auto& record : kRecords) Add(h, record);
    store_.Close(h);

    auto block = codec::BuildSchemaBlock(kTable);
    ASSERT_TRUE(block.ok());
    std::ostringstream expected;
    // Expected reader output: one line per header item, then one "record=<id> <attributes> <hex>"
    // line per record. Records the store adds get ids 1 and 2 and attributes 40.
    expected << "name=Customers-Hrvl\ntype=DATA\ncreator=Hrvl\ncount=2\nappinfo="
             << Hex(block.value()) << "\nrecord=1 40 " << RecordHex(kRecords[0]) << "\nrecord=2 40 "
             << RecordHex(kRecords[1]) << "\n";
    EXPECT_EQ(RunCommand(Script("read_pdb.pl") + " '" + PathOf("Customers-Hrvl") + ".pdb'"),
              expected.str());
}

TEST_F(RecordStoreTest, TheStoreOpensWhatTheIndependentWriterWrites) {
    auto block = codec::BuildSchemaBlock(kTable);
    ASSERT_TRUE(block.ok());
    // After the path, the name and the schema block, each record goes as `id:…:…:hex`. For these
    // two records the middle numbers read back as attributes 0x40 and 0x03.
    RunCommand(Script("write_pdb.pl") + " '" + PathOf("Customers-Hrvl") + ".pdb' Customers-Hrvl " +
               Hex(block.value()) + " 5001:1:0:" + RecordHex(kRecords[0]) +
               " 5002:0:3:" + RecordHex(kRecords[1]));

    const Handle h = OpenDb("Customers-Hrvl");
    ASSERT_NE(h, 0);
    EXPECT_EQ(store_.FieldCount(h), 4);
    RecordStruct record;
    ASSERT_TRUE(store_.MoveFirst(h));
    ASSERT_TRUE(store_.ReadRecord(h, record));
    EXPECT_EQ(record, kRecords[0]);
    EXPECT_EQ(store_.RecordId(h), 5001u);
    EXPECT_EQ(store_.RecordAttributes(h), 0x40);
    ASSERT_TRUE(store_.MoveNext(h));
    ASSERT_TRUE(store_.ReadRecord(h, record));
    EXPECT_EQ(record, kRecords[1]);
    EXPECT_EQ(store_.RecordAttributes(h), 0x03);
    // Its records can be changed and added to; new ids come after the file's seed and ids.
    ASSERT_TRUE(store_.EditRecord(h));
    ASSERT_TRUE(store_.UpdateRecord(h));
    Add(h, kRecords[0]);
    EXPECT_GT(store_.RecordId(h), 5002u);
    store_.Close(h);
    // Record 5002 reads back with attributes 43: its 0x03 is kept and the committed edit adds
    // 0x40.
    EXPECT_NE(RunCommand(Script("read_pdb.pl") + " '" + PathOf("Customers-Hrvl") + ".pdb'")
                  .find("record=5002 43 "),
              std::string::npos);
}

}  // namespace
}  // namespace horavel::store::testing
