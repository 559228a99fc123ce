/*
 * Turns an exception into the text shown for a failed routine: the store's own error number, 7 for
 * std::bad_alloc or 51 for anything else, then "; " and the exception's what() text.
 */
#include "app/rules/error_report.h"

#include <new>

#include "store/record_store.h"

namespace horavel::app {

std::string ErrorText(const std::exception& error) {
    int number = kInternalError;
    if (const auto* store = dynamic_cast<const store::StoreError*>(&error)) {
        number = store->number();
    } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        number = kOutOfMemory;
    }
    return "Error " + std::to_string(number) + "; " + error.what();
}

void ReportError(MessageService& messages, const std::exception& error) {
    messages.Tell(ErrorText(error), Icon::kCritical);
}

}  // namespace horavel::app
