#pragma once
// clsPalmRecordAdapter of Pellatonlib: the handheld record adapter with the desktop flavour of
// the record formats.

#include "horavel/com/class_builder.h"
#include "horavel/handheld/record_adapter.h"

namespace horavel::pellaton {

class clsPalmRecordAdapter final : public com::Dispatch<clsPalmRecordAdapter>,
                                   public handheld::RecordAdapter {
  public:
    static void Describe(com::ClassBuilder<clsPalmRecordAdapter>& c);

    clsPalmRecordAdapter() : RecordAdapter(codec::Flavour::kDesktop) {}
};

}  // namespace horavel::pellaton
