/*
 * Gives each test a fresh temporary folder, named through the kDeviceVariable environment variable
 * so that library calls find it as the running device. It also provides helpers to build paths
 * with DeviceLayout, read and write raw bytes, and assemble record database files with
 * pdb::WritePdb. TearDown clears the variable and deletes the folder.
 */
#pragma once
// A scratch device folder with a HotSync running on it for the length of one test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "horavel/syncsuite/device_layout.h"
#include "horavel/syncsuite/errors.h"
#include "horavel/syncsuite/sync_state.h"
#include "pdb_file.h"

namespace horavel::syncsuite::testing {

// The error number of a failed result or status, 0 when it succeeded.
template <typename R>
int32_t ErrorNumber(const R& result) {
    return result.ok() ? 0 : result.error().number;
}

inline codec::Bytes BytesOf(std::string_view text) {
    return codec::Bytes(text.begin(), text.end());
}

struct PlacedEntry {
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    std::string data;
};

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-device-XXXXXX");
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string,
        // and device_ is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        device_ = pattern;
        StartHotSync();
    }
    void TearDown() override {
        ::unsetenv(kDeviceVariable);
        std::filesystem::remove_all(device_);
    }

    // The final 1 overwrites any value already set. EndHotSync lets a test stop the session while
    // the folder remains.
    void StartHotSync() { ::setenv(kDeviceVariable, device_.c_str(), 1); }
    void EndHotSync() { ::unsetenv(kDeviceVariable); }

    DeviceLayout Layout() const { return DeviceLayout(device_); }
    std::filesystem::path FileOf(std::string_view ansiName,
                                 DatabaseKind kind = DatabaseKind::kRecords) const {
        // The database name is escaped first, so tests can reach the file for any name, including
        // names with separators or dots.
        return Layout().DatabaseFile(EscapeDatabaseName(ansiName), kind);
    }

    codec::Bytes ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file reads as empty bytes.
        return codec::Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::filesystem::path& path, codec::ByteView bytes) const {
        std::filesystem::create_directories(path.parent_path());
        // Parent folders are created first, and trunc replaces any earlier content.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A record database file put on the device as another program would leave it.
    codec::Bytes RecordFile(std::string_view name, std::initializer_list<PlacedEntry> records,
                            uint32_t uniqueIdSeed = 0) const {
        pdb::PdbHeader header;
        header.name = std::string(name);
        header.type = 0x44415441;     // DATA
        header.creator = 0x4872766C;  // Hrvl
        header.uniqueIdSeed = uniqueIdSeed;
        std::vector<pdb::PdbEntry> entries;
        for (const PlacedEntry& record : records) {
            // The two zero fields are the resource type and id, which records leave unused. Each
            // data view points into the caller's string, which outlives the WritePdb call below.
            entries.push_back(
                pdb::PdbEntry{record.attributes, record.uniqueId, 0, 0,
                              codec::ByteView(reinterpret_cast<const uint8_t*>(record.data.data()),
                                              record.data.size())});
        }
        auto file = pdb::WritePdb(header, {}, {}, entries);
        // A build failure marks the test as failed and returns empty bytes so the caller can go
        // on.
        EXPECT_TRUE(file.ok());
        return file.ok() ? file.value() : codec::Bytes{};
    }
    void PlaceRecordDatabase(std::string_view name, std::initializer_list<PlacedEntry> records,
                             uint32_t uniqueIdSeed = 0) const {
        // The file lands at the path FileOf gives for the same name.
        WriteFile(FileOf(name), RecordFile(name, records, uniqueIdSeed));
    }

    std::filesystem::path device_;
};

}  // namespace horavel::syncsuite::testing
