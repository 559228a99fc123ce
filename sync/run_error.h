#pragma once
// The outcome of a step that can fail the way a run-time error does: a number and a
// description, both shown to the user as they are. Zero is success.

#include <string>

namespace horavel::sync {

class [[nodiscard]] RunError {
  public:
    static RunError Ok() { return {}; }
    static RunError FileNotFound() { return {53, "File not found"}; }
    static RunError InputPastEndOfFile() { return {62, "Input past end of file"}; }
    static RunError PermissionDenied() { return {70, "Permission denied"}; }
    static RunError AccessError() { return {75, "Path/File access error"}; }
    static RunError PathNotFound() { return {76, "Path not found"}; }
    static RunError Other(int number, std::string description) {
        return {number, std::move(description)};
    }

    bool ok() const { return number_ == 0; }
    int number() const { return number_; }
    const std::string& description() const { return description_; }
    bool IsPathNotFound() const { return number_ == 76; }

    // "Error #53 (File not found)."
    std::string Message() const;

  private:
    RunError() = default;
    RunError(int number, std::string description)
        : number_(number), description_(std::move(description)) {}

    int number_ = 0;
    std::string description_;
};

}  // namespace horavel::sync
