#pragma once
// Raises a flag for as long as a window is up and puts back what it was when the window
// closes, however it closes. A window opened over another (a lookup over the week sheet)
// leaves the flag raised for the one still up.

namespace horavel::app {

class RaisedFlag {
  public:
    explicit RaisedFlag(bool& flag) : RaisedFlag(&flag) {}
    // No flag: nothing to raise.
    explicit RaisedFlag(bool* flag) : flag_(flag), was_(flag != nullptr && *flag) {
        if (flag_ != nullptr) *flag_ = true;
    }
    ~RaisedFlag() {
        if (flag_ != nullptr) *flag_ = was_;
    }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

  private:
    bool* flag_;
    bool was_;
};

}  // namespace horavel::app
