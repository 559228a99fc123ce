#pragma once
// A scratch data folder and small helpers for driving the record store in tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace horavel::store::testing {

// In memory when the machine offers a memory file system: tests that write thousands of
// small databases need no real disk syncs.
inline std::string MakeScratchFolder(bool inMemory = false) {
    const std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "hvstore-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

class RecordStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = MakeScratchFolder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

    // A closed database with the given table and text-only records.
    void MakeDatabase(const std::string& name, const std::string& definition,
                      const std::vector<RecordStruct>& records) {
        const Handle h = store_.CreateDatabase(PathOf(name), PackCode("DATA"), PackCode("Hrvl"));
        ASSERT_NE(h, 0);
        ASSERT_TRUE(store_.CreateTable(h, name, definition));
        for (const auto& record : records) Add(h, record);
        store_.Close(h);
    }

    void Add(Handle h, const RecordStruct& record) {
        ASSERT_TRUE(store_.AddRecord(h));
        ASSERT_TRUE(store_.WriteRecord(h, record));
        ASSERT_TRUE(store_.UpdateRecord(h));
    }

    Handle OpenDb(const std::string& name) { return store_.Open(1, PathOf(name), 0, 0, 0, 0, 3); }

    std::string Text(Handle h, int32_t field) {
        FieldValue value;
        EXPECT_TRUE(store_.GetField(h, field, value));
        const auto* text = std::get_if<std::string>(&value);
        return text ? *text : "<not text>";
    }

    // Field `field` of every record, walking the current order.
    std::vector<std::string> Walk(Handle h, int32_t field) {
        std::vector<std::string> seen;
        for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h))
            seen.push_back(Text(h, field));
        return seen;
    }

    RecordStore& store_ = RecordStore::Instance();
    std::string folder_;
};

inline RecordStruct Strings(std::initializer_list<const char*> texts) {
    RecordStruct record;
    for (const char* text : texts) record.emplace_back(std::string(text));
    return record;
}

}  // namespace horavel::store::testing
