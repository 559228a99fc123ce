#include "app/widgets/program_windows.h"

namespace horavel::app {

void ProgramWindows::ShowHoursSummary() {}

bool ProgramWindows::ShowTransactionFilter(ListFilter&) {
    return false;
}

LookupResult ProgramWindows::ShowLookup(const LookupRequest&) {
    return {};
}

}  // namespace horavel::app
