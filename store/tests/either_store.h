#pragma once
// The catalogue's tests run over both stores: the record store in memory that other tests
// watch and disturb, and the engine on files in a folder of the test's own. One set of tests
// keeps the double from drifting away from the real thing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "store/databases.h"
#include "store/testing/memory_record_store.h"

namespace horavel::store::testing {

enum class StoreKind { kMemory, kFiles };

class EitherStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    EitherStoreTest() {
        if (GetParam() == StoreKind::kMemory) {
            memory_ = std::make_unique<MemoryRecordStore>();
            folder = "/data";
        } else {
            std::string pattern = ::testing::TempDir() + "horavel-store-XXXXXX";
            folder = mkdtemp(pattern.data());
        }
    }
    ~EitherStoreTest() override {
        if (GetParam() == StoreKind::kFiles) std::filesystem::remove_all(folder);
    }

    RecordStore& store() {
        return memory_ ? static_cast<RecordStore&>(*memory_) : RecordStore::Instance();
    }
    bool files() const { return GetParam() == StoreKind::kFiles; }
    std::string Path(std::string_view name) const { return folder + "/" + std::string(name); }
    bool Exists(std::string_view name) { return store().DatabaseExists(Path(name)); }
    // A folder of its own inside the test's folder, for a case that needs a fresh start.
    std::string Subfolder(const std::string& name) const {
        const std::string path = Path(name);
        if (GetParam() == StoreKind::kFiles) std::filesystem::create_directory(path);
        return path;
    }
    // The type names of a database's fields, as the store reports them.
    std::vector<std::string> FieldTypes(Handle h) {
        std::vector<std::string> types;
        for (int32_t f = 0; f < store().FieldCount(h); ++f) {
            FieldValue name;
            EXPECT_TRUE(store().GetField(h, f | kTypeFormBit, name));
            types.push_back(std::get<std::string>(name));
        }
        return types;
    }

    std::string folder;

  private:
    std::unique_ptr<MemoryRecordStore> memory_;
};

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::kMemory ? "InMemory" : "OnFiles";
}

}  // namespace horavel::store::testing
