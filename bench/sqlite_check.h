#pragma once
// The peers' one way to stop on a SQLite failure: a benchmark whose peer failed has no ratio
// worth printing, so it ends at once and says which step failed.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace horavel::bench {

inline void CheckSqlite(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

}  // namespace horavel::bench
