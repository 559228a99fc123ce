/*
 * Formats a RunError for the user's message box, number first.
 */
#include "sync/run_error.h"

namespace horavel::sync {

std::string RunError::Message() const {
    return "Error #" + std::to_string(number_) + " (" + description_ + ").";
}

}  // namespace horavel::sync
