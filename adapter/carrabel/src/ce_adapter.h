#pragma once
// clsCEAdapter: whether a Pocket PC is connected, and the library's version. No state.

#include <string>

#include "horavel/com/class_builder.h"

namespace horavel::brasmere {

class clsCEAdapter final : public com::Dispatch<clsCEAdapter> {
  public:
    static void Describe(com::ClassBuilder<clsCEAdapter>& c);

    bool RapiConnect();
    std::string GetVersion();
};

}  // namespace horavel::brasmere
