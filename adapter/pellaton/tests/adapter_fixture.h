#pragma once
// A scratch data folder and component registry with Pellatonlib registered, and objects of
// its classes created by ProgID: the tests reach the library only by late binding, as sync
// programs do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "horavel/com/create_object.h"
#include "horavel/com/variant.h"

namespace horavel::pellaton::testing {

namespace fs = std::filesystem;

// The character of code 138, the default separator.
inline const std::string kSep = "\xC5\xA0";

class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pellaton-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::setenv("HORAVEL_COM_REGISTRY", (folder_ / "registry.json").c_str(), 1);
        auto exports = com::LoadLibraryExports(PELLATONLIB_PATH);
        ASSERT_TRUE(exports.ok()) << exports.error().description;
        ASSERT_EQ(exports.value().register_server(), 0);
    }
    void TearDown() override { fs::remove_all(folder_); }

    com::ObjectRef Create(const std::string& progid) {
        auto object = com::CreateObject(progid);
        EXPECT_TRUE(object.ok()) << (object.ok() ? "" : object.error().description);
        return object.ok() ? std::move(object).value() : com::ObjectRef();
    }

    // Calls a member and returns its result; a raised error fails the test.
    static com::Variant Call(const com::ObjectRef& object, std::string_view name,
                             std::initializer_list<com::Variant> args = {}) {
        auto result = object.Call(name, args);
        EXPECT_TRUE(result.ok()) << name << ": " << (result.ok() ? "" : result.error().description);
        return result.ok() ? std::move(result).value() : com::Variant();
    }
    static com::Variant Get(const com::ObjectRef& object, std::string_view name) {
        auto result = object.Get(name);
        EXPECT_TRUE(result.ok()) << name;
        return result.ok() ? std::move(result).value() : com::Variant();
    }
    static void Put(const com::ObjectRef& object, std::string_view name, com::Variant value) {
        EXPECT_TRUE(object.Put(name, value).ok()) << name;
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

}  // namespace horavel::pellaton::testing
