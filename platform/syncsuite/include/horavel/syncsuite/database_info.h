#pragma once
// What a database's header says, as an open adapter reports it.

#include <cstdint>
#include <string>

namespace horavel::syncsuite {

struct DatabaseInfo {
    std::string name;     // UTF-8
    std::string creator;  // four characters, UTF-8
    std::string type;
    uint16_t attributes = 0;
    uint16_t version = 0;
    uint32_t modificationNumber = 0;  // counts the changes since creation
};

}  // namespace horavel::syncsuite
