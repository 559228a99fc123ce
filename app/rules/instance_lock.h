#pragma once
// The instance lock: "HVRezevi.txt" in the data folder, held open and locked while the main
// window is up. A second copy finds it locked and stops with error 70. The lock belongs to the
// open file, so it is released by Release or by the process ending, however it ends.

#include <string>

namespace horavel::app {

inline constexpr const char* kLockFileName = "HVRezevi.txt";
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;

class InstanceLock {
  public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Release(); }

    // Creates the file when missing and locks it. 0 on success; 70 only when another copy
    // holds the lock; 75 when the file cannot be created, opened or locked, with the reason
    // in `error`.
    int Acquire(const std::string& folder, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace horavel::app
