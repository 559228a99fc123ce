#pragma once
// How a failure that ends a routine reaches the user: "Error " + number + "; " + description
// with the critical icon. The store's errors carry their own number; running out of memory is
// error 7 and anything else unforeseen is an internal error, 51.

#include <exception>
#include <string>

#include "app/rules/message_service.h"

namespace horavel::app {

inline constexpr int kOutOfMemory = 7;
inline constexpr int kInternalError = 51;

std::string ErrorText(const std::exception& error);
void ReportError(MessageService& messages, const std::exception& error);

}  // namespace horavel::app
