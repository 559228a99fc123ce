#pragma once
// Brasmere registered in a scratch component registry, and a HotSync running on a scratch
// device folder with user 7, "Dana Whitfield": the tests reach the library only by late
// binding, creating its classes by ProgID as sync programs do.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"
#include "horavel/syncsuite/sync_state.h"
#include "horavel/syncsuite/user_info.h"

namespace horavel::brasmere::testing {

namespace fs = std::filesystem;
using com::Variant;

// The character of code 138, the default separator.
inline const std::string kSep = "\xC5\xA0";

class BrasmereTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("brasmere-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::setenv("HORAVEL_COM_REGISTRY", (folder_ / "registry.json").c_str(), 1);
        auto exports = com::LoadLibraryExports(BRASMERE_PATH);
        ASSERT_TRUE(exports.ok()) << exports.error().description;
        ASSERT_EQ(exports.value().register_server(), 0);

        device_ = folder_ / "device";
        ASSERT_TRUE(syncsuite::WriteHotSyncUser(device_, {7, "Dana Whitfield"}).ok());
        StartHotSync();
    }
    void TearDown() override {
        EndHotSync();
        fs::remove_all(folder_);
    }

    void StartHotSync() { ::setenv(syncsuite::kDeviceVariable, device_.c_str(), 1); }
    void EndHotSync() { ::unsetenv(syncsuite::kDeviceVariable); }

    com::ObjectRef Create(const std::string& progid) {
        auto object = com::CreateObject(progid);
        EXPECT_TRUE(object.ok()) << (object.ok() ? "" : object.error().description);
        return object.ok() ? std::move(object).value() : com::ObjectRef();
    }
    com::ObjectRef Adapter() { return Create("Brasmere.clsPalmRecordAdapter"); }
    // An adapter set to the database `name` of creator Hrvl.
    com::ObjectRef AdapterFor(const std::string& name) {
        com::ObjectRef adapter = Adapter();
        Call(adapter, "SetDatabaseInfo",
             {Variant("Hrvl"), Variant("DATA"), Variant(name), Variant(int32_t{0})});
        return adapter;
    }
    com::ObjectRef NewDatabase(const std::string& name, const std::string& definition) {
        com::ObjectRef adapter = AdapterFor(name);
        EXPECT_EQ(Call(adapter, "CreateDatabase", {Variant(definition)}).lng(), 0)
            << Get(adapter, "gstrErrMsg").string();
        return adapter;
    }
    // Writes a new record and gives the unique id the caller's variable received.
    static int32_t WriteNew(const com::ObjectRef& adapter, const std::string& text) {
        std::vector<Variant> args = {Variant(text), Variant(int32_t{0})};
        auto result = adapter.Call("WriteRecord", args);
        EXPECT_TRUE(result.ok() && result.value().lng() == 0);
        return args[1].lng();
    }

    // Calls a member and returns its result; a raised error fails the test.
    static Variant Call(const com::ObjectRef& object, std::string_view name,
                        std::initializer_list<Variant> args = {}) {
        auto result = object.Call(name, args);
        EXPECT_TRUE(result.ok()) << name << ": " << (result.ok() ? "" : result.error().description);
        return result.ok() ? std::move(result).value() : Variant();
    }
    static Variant Get(const com::ObjectRef& object, std::string_view name) {
        auto result = object.Get(name);
        EXPECT_TRUE(result.ok()) << name;
        return result.ok() ? std::move(result).value() : Variant();
    }
    static void Put(const com::ObjectRef& object, std::string_view name, Variant value) {
        EXPECT_TRUE(object.Put(name, value).ok()) << name;
    }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path folder_;
    fs::path device_;
};

}  // namespace horavel::brasmere::testing
