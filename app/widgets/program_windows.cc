#include "app/widgets/program_windows.h"

#include <QApplication>

#include "app/rules/lookup.h"
#include "app/widgets/lookup_window.h"

namespace horavel::app {

void ProgramWindows::ShowHoursSummary() {}

bool ProgramWindows::ShowTransactionFilter(ListFilter&) {
    return false;
}

LookupResult ProgramWindows::ShowLookup(const LookupRequest& request) {
    if (databases_ == nullptr) return {};
    const LookupKindSpec spec = LookupKindFor(request.title, databases_->options());
    const store::Handle handle = spec.database ? databases_->handle(*spec.database) : 0;
    if (spec.database && handle == 0) {
        lookupMessages_.Tell(
            "The " + request.title + " list cannot be shown: its database is not open.",
            app::Icon::kExclamation);
        return {};
    }
    // The flag stays set while the window is up and is cleared however it closes.
    struct DialogShown {
        bool* flag;
        explicit DialogShown(bool* f) : flag(f) {
            if (flag) *flag = true;
        }
        ~DialogShown() {
            if (flag) *flag = false;
        }
    } shown(dialogOpen_);
    LookupWindow window(lookupMessages_, QApplication::activeWindow());
    Lookup lookup(databases_->store(), handle, spec, request,
                  {databases_->employee().number, databases_->currentCompany(), clock_.Today()},
                  lookupBy_, window);
    window.Bind(&lookup);
    try {
        lookup.Open();
    } catch (const store::StoreError& e) {
        lookupMessages_.Tell("Error " + std::to_string(e.number()) + "; " + e.what(),
                             app::Icon::kCritical);
        return {};
    }
    window.exec();
    return lookup.result();
}

}  // namespace horavel::app
