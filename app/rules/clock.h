#pragma once
// Today's date, behind a seam so that tests fix it.

#include "horavel/codec/values.h"

namespace horavel::app {

class Clock {
  public:
    virtual ~Clock() = default;
    // Today at midnight, local time.
    virtual codec::DateTime Today() const = 0;
};

class SystemClock : public Clock {
  public:
    codec::DateTime Today() const override;
};

}  // namespace horavel::app
