/*
 * Reads the system time, converts it to local calendar fields, and keeps only the date.
 */
#include "app/rules/clock.h"

#include <ctime>

namespace horavel::app {

codec::DateTime SystemClock::Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return codec::DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace horavel::app
