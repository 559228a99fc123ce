#pragma once
// A read-only look at a database and its journal, for support staff and tests: what a
// database open would find, without changing either file.

#include <string>
#include <vector>

namespace horavel::store {

struct CheckReport {
    bool sound = false;
    std::vector<std::string> notes;     // what was found, one line each
    std::vector<std::string> problems;  // why it is not sound, one line each
};

// `path` names the database without extension, as RecordStore::Open takes it.
CheckReport CheckDatabase(const std::string& path);

}  // namespace horavel::store
