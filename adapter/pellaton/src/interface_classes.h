#pragma once
// Two classes sync programs may create for their declarations alone: clsAdapter lists the
// operations every record adapter offers, clsPalmConnection carries an error text and source.
// Neither does anything.

#include <cstdint>
#include <string>

#include "horavel/com/class_builder.h"

namespace horavel::pellaton {

class clsAdapter final : public com::Dispatch<clsAdapter> {
  public:
    static void Describe(com::ClassBuilder<clsAdapter>& c);

    int32_t OpenDatabase() { return 0; }
    int32_t CloseDatabase() { return 0; }
    int32_t CreateDatabase(std::string&, bool&) { return 0; }
    int32_t DeleteDatabase() { return 0; }
    std::string Read() { return {}; }
    std::string ReadNext() { return {}; }
    std::string ReadByIndex(int32_t&) { return {}; }
    std::string ReadByKey(int32_t&, std::string&) { return {}; }
    std::string ReadNextModified() { return {}; }
    int32_t WriteRecord(std::string&, com::Variant&) { return 0; }
    int32_t DeleteByIndex(int32_t&) { return 0; }
    int32_t DeleteByKey(int32_t&, std::string&) { return 0; }
};

class clsPalmConnection final : public com::Dispatch<clsPalmConnection> {
  public:
    static void Describe(com::ClassBuilder<clsPalmConnection>& c);

    std::string gstrErrMsg;
    std::string gStrSource;
};

}  // namespace horavel::pellaton
