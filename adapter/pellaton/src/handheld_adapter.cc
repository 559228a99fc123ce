/*
 * Registers clsPalmRecordAdapter's members: the shared adapter state, an OpenDatabase wrapped by
 * handheld::Own, then the cursor and utility members, all from the handheld library.
 */
#include "handheld_adapter.h"

namespace horavel::pellaton {

void clsPalmRecordAdapter::Describe(com::ClassBuilder<clsPalmRecordAdapter>& c) {
    using A = clsPalmRecordAdapter;
    c.Creatable("Pellatonlib.clsPalmRecordAdapter", "{8F3B2C41-5D7E-4A90-B1C2-3E4F5A6B7C02}");
    handheld::DescribeAdapterState(c);
    c.Method("OpenDatabase", handheld::Own<A>(&A::OpenDatabase), {});
    handheld::DescribeCursorMembers(c);
    handheld::DescribeUtilityMembers(c);
}

}  // namespace horavel::pellaton
