#pragma once
// The commands of horavel-db. Each takes the database path without extension and returns
// the process exit code: 0 done, 1 failed (with a message on `err`).

#include <iosfwd>
#include <string>

namespace horavel::store::tool {

struct Options {
    std::string separator = "\t";  // between fields in dump and load
    bool synced = false;           // load: sync each commit instead of batching them
};

int Info(const std::string& path, std::ostream& out, std::ostream& err);
int Dump(const std::string& path, const Options& options, std::ostream& out, std::ostream& err);
int Create(const std::string& path, const std::string& type, const std::string& creator,
           const std::string& definition, std::ostream& out, std::ostream& err);
int Load(const std::string& path, const Options& options, std::istream& in, std::ostream& out,
         std::ostream& err);
int Check(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace horavel::store::tool
