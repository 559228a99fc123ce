// The PDDirect library as a late-bound caller meets it: registered, created by ProgID from
// the registry, and called by member name across the library boundary.
#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"
#include "horavel/codec/schema.h"
#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"
#include "horavel/syncsuite/user_info.h"
#include "scratch_registry.h"

namespace horavel::syncsuite {
namespace {

using com::ObjectRef;
using com::Variant;
using testing::BytesOf;

// The adapter ProgIDs passed to the database manager to choose the kind of database.
constexpr const char* kRecordAdapter = "PDDirect.PDRecordAdapter";
constexpr const char* kResourceAdapter = "PDDirect.PDResourceAdapter";

// A byte-array Variant holding the text's bytes, the form in which the adapters take and return
// data.
Variant BytesVariant(std::string_view text) {
    return Variant(BytesOf(text));
}

template <typename R>
int32_t ErrorNumber(const R& result) {
    // 0 stands for success, so a single EXPECT_EQ can compare a call's outcome with the error
    // number expected.
    return result ? 0 : result.error().number;
}

class PDDirectTest : public testing::DeviceTest {
  protected:
    // Each test loads the library and registers its classes, then creates the manager by a
    // lowercase ProgID, which also shows that creation by ProgID ignores case.
    void SetUp() override {
        DeviceTest::SetUp();
        auto exports = com::LoadLibraryExports(HORAVEL_PDDIRECT_LIBRARY);
        ASSERT_TRUE(exports) << exports.error().description;
        ASSERT_EQ(exports.value().register_server(), HV_OK);
        auto manager = com::CreateObject("pddirect.pddatabasemanager");
        ASSERT_TRUE(manager) << manager.error().description;
        manager_ = manager.value();
    }

    ObjectRef CreateRecords(const std::string& name) {
        // 192 is passed as the open mode, and the three trailing zeros as flags, version and card
        // number.
        auto created =
            manager_.Call("CreateDatabase", {name, kRecordAdapter, "Hrvl", "DATA", 192, 0, 0, 0});
        EXPECT_TRUE(created) << created.error().description;
        return created ? created.value().object() : ObjectRef();
    }
    ObjectRef Open(const std::string& name, int32_t mode = 192) {
        auto opened = manager_.Call("OpenDatabase", {name, kRecordAdapter, mode});
        EXPECT_TRUE(opened) << opened.error().description;
        return opened ? opened.value().object() : ObjectRef();
    }
    // WriteRecord with a Long unique id; the id the adapter leaves in it.
    Variant Write(const ObjectRef& adapter, Variant uniqueId, std::string_view data) {
        // The arguments are kept in a named vector because the adapter writes the by-reference
        // unique id back into args[0].
        std::vector<Variant> args{std::move(uniqueId), 0, 0, BytesVariant(data)};
        auto written = adapter.Call("WriteRecord", args);
        EXPECT_TRUE(written) << written.error().description;
        return args[0];
    }

    com::testing::ScratchRegistry registry_;
    ObjectRef manager_;
};

TEST_F(PDDirectTest, EveryClassIsCreatableByItsProgId) {
    // The list includes both adapters, which can be created directly even though they then have no
    // database.
    for (const char* progid : {"PDDirect.PDDatabaseManager", kRecordAdapter, kResourceAdapter,
                               "PDDirect.PDUserInformation", "PDDirect.PDSyncState"}) {
        EXPECT_TRUE(com::CreateObject(progid)) << progid;
    }
}

TEST_F(PDDirectTest, OutsideAHotSyncEveryObjectRefuses) {
    // The adapter is made before the HotSync ends, so the test can show that an object already
    // open also refuses afterwards.
    ObjectRef adapter = CreateRecords("Entry");
    EndHotSync();
    ObjectRef state = com::CreateObject("PDDirect.PDSyncState").value();
    // IsHotSyncRunning answers without error even outside a HotSync, while the other members raise
    // kErrorNotInHotSync.
    EXPECT_EQ(state.Get("IsHotSyncRunning").value(), Variant(false));
    EXPECT_EQ(ErrorNumber(state.Get("DeviceFolder")), kErrorNotInHotSync);
    ObjectRef user = com::CreateObject("PDDirect.PDUserInformation").value();
    EXPECT_EQ(ErrorNumber(user.Get("UserName")), kErrorNotInHotSync);
    auto refused = manager_.Call("OpenDatabase", {"Entry", kRecordAdapter, 192});
    ASSERT_EQ(ErrorNumber(refused), kErrorNotInHotSync);
    // Raised errors carry "PDDirect" as their source.
    EXPECT_EQ(refused.error().source, "PDDirect");
    EXPECT_EQ(ErrorNumber(adapter.Call("RecordCount")), kErrorNotInHotSync);

    // Restarting the HotSync makes the same state object answer again, now with the fixture's
    // device folder.
    StartHotSync();
    EXPECT_EQ(state.Get("IsHotSyncRunning").value(), Variant(true));
    EXPECT_EQ(state.Get("DeviceFolder").value(), Variant(device_.string()));
}

TEST_F(PDDirectTest, AMissingDatabaseRaises0x80042010) {
    for (const char* adapter : {kRecordAdapter, kResourceAdapter}) {
        // Opening a missing database yields the same error number for both adapter kinds, and
        // deleting one does too.
        auto opened = manager_.Call("OpenDatabase", {"Missing", adapter, 128});
        EXPECT_EQ(ErrorNumber(opened), -2147213296) << adapter;
    }
    EXPECT_EQ(ErrorNumber(manager_.Call("DeleteDatabase", {"Missing"})), -2147213296);
    // An unknown adapter ProgID is refused as an invalid argument, since the manager checks it
    // before opening anything.
    EXPECT_EQ(ErrorNumber(manager_.Call("OpenDatabase", {"Missing", "PDDirect.Other", 128})),
              kErrorInvalidArgument);
}

TEST_F(PDDirectTest, WriteRecordReturnsTheNewUniqueIdByReference) {
    ObjectRef adapter = CreateRecords("Customers-Hrvl");
    // A unique id of 0 asks for a new id, and the one returned is positive.
    const Variant first = Write(adapter, 0, "first");
    ASSERT_EQ(first.type(), com::VarType::Long);
    EXPECT_GT(first.lng(), 0);
    const Variant second = Write(adapter, Variant(), "second");  // Empty asks for a new one too
    ASSERT_EQ(second.type(), com::VarType::Long);
    EXPECT_GT(second.lng(), first.lng());
    // Writing with an existing id rewrites that record and returns the same id, so the count stays
    // at 2.
    EXPECT_EQ(Write(adapter, first, "FIRST"), first);
    EXPECT_EQ(adapter.Call("RecordCount").value(), Variant(2));

    // Index 0 is the input, and the three Empty Variants receive the unique id, category and
    // attributes.
    std::vector<Variant> outputs{0, Variant(), Variant(), Variant()};
    ASSERT_EQ(adapter.Call("ReadByIndex", outputs).value(), BytesVariant("FIRST"));
    EXPECT_EQ(outputs[1], first);
    EXPECT_EQ(outputs[2], Variant(0));
    // A freshly written record reads back with attributes 0x40.
    EXPECT_EQ(outputs[3], Variant(0x40));

    std::vector<Variant> byId{second, Variant(), Variant(), Variant()};
    ASSERT_EQ(adapter.Call("ReadByUniqueId", byId).value(), BytesVariant("second"));
    // The second record sits at index 1.
    EXPECT_EQ(byId[1], Variant(1));

    ASSERT_TRUE(adapter.Call("RemoveRecord", {second}));
    // After removal, both reading and removing the id raise the same number as a missing database.
    EXPECT_EQ(ErrorNumber(adapter.Call("ReadByUniqueId", {second})), -2147213296);
    EXPECT_EQ(ErrorNumber(adapter.Call("RemoveRecord", {second})), -2147213296);
    // A string where bytes are expected is a type mismatch; it is not converted.
    EXPECT_EQ(ErrorNumber(adapter.Call("WriteRecord", {0, 0, 0, "text, not bytes"})),
              com::kTypeMismatch);

    ASSERT_TRUE(adapter.Call("ResetModifiedFlags"));
    std::vector<Variant> clean{0, Variant(), Variant(), Variant()};
    ASSERT_TRUE(adapter.Call("ReadByIndex", clean));
    // After ResetModifiedFlags, the record reads back with attributes 0.
    EXPECT_EQ(clean[3], Variant(0));
    // Category 16 is refused, while 255 with attributes 0 removes every record.
    EXPECT_EQ(ErrorNumber(adapter.Call("RemoveSet", {0, 16})), kErrorInvalidArgument);
    ASSERT_TRUE(adapter.Call("RemoveSet", {0, 255}));
    EXPECT_EQ(adapter.Call("RecordCount").value(), Variant(0));
}

TEST_F(PDDirectTest, SequentialReadsEndWithEmptyAndEndOfFile) {
    // Each placed record gives attributes, unique id and data. Only those placed with 0x40 and
    // 0x41 are returned by ReadNextModified below.
    PlaceRecordDatabase("Entry", {{0x00, 1, "clean"}, {0x40, 2, "dirty"}, {0x41, 3, "dirty 1"}});
    ObjectRef adapter = Open("Entry");
    std::vector<std::string> all;
    // ReadNext returns Empty once it is past the last record, which ends the loop.
    for (;;) {
        auto next = adapter.Call("ReadNext");
        ASSERT_TRUE(next);
        if (next.value().IsEmpty()) break;
        all.emplace_back(next.value().bytes().begin(), next.value().bytes().end());
    }
    EXPECT_EQ(all, (std::vector<std::string>{"clean", "dirty", "dirty 1"}));
    EXPECT_EQ(adapter.Get("EOF").value(), Variant(true));

    ASSERT_TRUE(adapter.Call("ResetIterator"));
    // ResetIterator clears EOF, and member names match without regard to case.
    EXPECT_EQ(adapter.Get("eof").value(), Variant(false));
    std::vector<Variant> outputs(4);
    ASSERT_EQ(adapter.Call("ReadNextModified", outputs).value(), BytesVariant("dirty"));
    // Index 1 and unique id 2 belong to "dirty", the first modified record, because "clean" is
    // skipped.
    EXPECT_EQ(outputs[0], Variant(1));
    EXPECT_EQ(outputs[1], Variant(2));
    ASSERT_EQ(adapter.Call("ReadNextModified", outputs).value(), BytesVariant("dirty 1"));
    // The record placed with 0x41 reads back with category 1.
    EXPECT_EQ(outputs[2], Variant(1));
    EXPECT_TRUE(adapter.Call("ReadNextModified").value().IsEmpty());
    EXPECT_EQ(adapter.Call("EOF").value(), Variant(true));
}

TEST_F(PDDirectTest, BlocksTravelAsByteArraysAndEmptyClearsThem) {
    // A real schema block is written so that the round trip can be checked by decoding it, not
    // only by comparing bytes.
    auto schema = codec::MakeSchema("S:Name+C:Amount", false, "Entry", codec::Flavour::kHotSync);
    ASSERT_TRUE(schema);
    auto block = codec::BuildSchemaBlock(schema.value());
    ASSERT_TRUE(block);
    ObjectRef adapter = CreateRecords("Entry");
    ASSERT_TRUE(adapter.Call("WriteAppInfoBlock", {Variant(block.value())}));
    // A second adapter, opened with mode 128, reads what the first one wrote.
    auto stored = Open("Entry", 128).Call("ReadAppInfoBlock");
    ASSERT_TRUE(stored);
    const auto bytes = stored.value().bytes();
    auto decoded = codec::ReadSchemaBlock(codec::Bytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), schema.value());

    ASSERT_TRUE(adapter.Call("WriteSortInfoBlock", {BytesVariant("sort")}));
    EXPECT_EQ(adapter.Call("ReadSortInfoBlock").value(), BytesVariant("sort"));
    // An Empty Variant clears the block, which then reads back as an empty byte array.
    ASSERT_TRUE(adapter.Call("WriteSortInfoBlock", {Variant()}));
    EXPECT_EQ(adapter.Call("ReadSortInfoBlock").value(), Variant(codec::Bytes{}));
    EXPECT_EQ(ErrorNumber(adapter.Call("WriteSortInfoBlock", {"text"})), com::kTypeMismatch);
}

TEST_F(PDDirectTest, ResourcesAreReadAndWrittenByTypeAndId) {
    // Resource databases are created the same way, with the resource adapter chosen.
    auto created = manager_.Call(
        "CreateDatabase", {"Saved Preferences", kResourceAdapter, "psys", "sprf", 192, 0, 0, 0});
    ASSERT_TRUE(created) << created.error().description;
    ObjectRef adapter = created.value().object();
    ASSERT_TRUE(adapter.Call("WriteResource", {"Hrvl", 5, BytesVariant("\x01\x02id")}));
    EXPECT_EQ(adapter.Call("ReadResource", {"Hrvl", 5}).value(), BytesVariant("\x01\x02id"));
    EXPECT_EQ(adapter.Call("ResourceCount").value(), Variant(1));
    std::vector<Variant> outputs(2);
    // ReadNext fills the optional outputs with the resource's type and id.
    ASSERT_EQ(adapter.Call("ReadNext", outputs).value(), BytesVariant("\x01\x02id"));
    EXPECT_EQ(outputs[0], Variant("Hrvl"));
    EXPECT_EQ(outputs[1], Variant(5));
    EXPECT_TRUE(adapter.Call("ReadNext").value().IsEmpty());
    EXPECT_EQ(adapter.Get("EOF").value(), Variant(true));
    // A type and id with no resource raise the same number as a missing database.
    EXPECT_EQ(ErrorNumber(adapter.Call("ReadResource", {"Hrvl", 6})), -2147213296);
}

TEST_F(PDDirectTest, AnAdapterWithoutADatabaseRaisesInsteadOfFailingSilently) {
    // Created by ProgID, so no database is attached.
    ObjectRef adapter = com::CreateObject(kRecordAdapter).value();
    EXPECT_EQ(ErrorNumber(adapter.Call("ReadNext")), kErrorNoDatabase);
    // Members read as properties reach the same check.
    EXPECT_EQ(ErrorNumber(adapter.Get("RecordCount")), kErrorNoDatabase);
    // An unknown member name is refused by the dispatch layer, not by the adapter.
    EXPECT_EQ(ErrorNumber(adapter.Call("NoSuchMember")), com::kMemberNotFound);
}

TEST_F(PDDirectTest, TheUserOfTheHotSyncIsReported) {
    // The fixture writes the HotSync user that PDUserInformation then reports, and property names
    // match without regard to case.
    ASSERT_TRUE(WriteHotSyncUser(device_, {17, "Ana Lopez"}));
    ObjectRef user = com::CreateObject("PDDirect.PDUserInformation").value();
    EXPECT_EQ(user.Get("UserName").value(), Variant("Ana Lopez"));
    EXPECT_EQ(user.Get("userid").value(), Variant(17));
}

}  // namespace
}  // namespace horavel::syncsuite
