#pragma once
// Text files written on Windows: lines end in CR LF (or LF alone); a line is read without its
// CR. A line longer than any settings line can be is refused rather than read into memory.

#include <fstream>
#include <string>

#include "sync/run_error.h"

namespace horavel::sync {

inline constexpr size_t kMaxLineLength = 64 * 1024;

class TextFile {
  public:
    enum class Read { kLine, kEnd, kTooLong };

    // 76 when the folder does not exist, 53 when the file does not, 75 when it is not a
    // regular file, 70 when it cannot be opened.
    RunError Open(const std::string& path);
    Read ReadLine(std::string& line);

  private:
    std::ifstream in_;
};

// Writes the lines, each ended by CR LF, replacing the file whole: the new text goes to a
// file beside it that is then renamed over it, so a failure leaves the old file as it was.
// A line holding CR or LF is refused, as it would change what the file says.
RunError WriteTextFile(const std::string& path, const std::string* lines, size_t count);

}  // namespace horavel::sync
