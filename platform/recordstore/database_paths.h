#pragma once
// Where a database's files live, and which paths may name one.

#include <string>
#include <string_view>

namespace horavel::store {

// A database path is a folder, "/", and a name, without extension. It is refused when it
// holds a NUL, when its name is empty, "." or "..", or when any part of it is ".." (a path
// that could step out of its folder). Other characters in a name are fine.
bool IsSafeDatabasePath(std::string_view path);

struct DatabasePaths {
    explicit DatabasePaths(const std::string& path)
        : file(path + ".pdb"),
          journal(path + ".pdb-journal"),
          replacement(path + ".pdb-new"),
          damagedJournal(path + ".pdb-journal-damaged"),
          orders(path + ".pdb-orders"),
          ordersReplacement(path + ".pdb-orders-new"),
          name(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1)),
          folder(path.rfind('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1)) {
    }

    std::string file;               // the database file
    std::string journal;            // commits since the file was written; also the lock
    std::string replacement;        // the next file while it is being written
    std::string damagedJournal;     // a journal kept aside when commits were lost to damage
    std::string orders;             // sorted orders kept for the file (kept_orders_file.h)
    std::string ordersReplacement;  // the next orders file while it is being written
    std::string name;               // the database's name (the file name without extension)
    std::string folder;
};

}  // namespace horavel::store
