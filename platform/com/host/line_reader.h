#pragma once
// Reads request lines from a stream without trusting their length: a line longer than the
// limit is skipped to its end and reported, so one hostile line costs no more than the limit.

#include <cstdio>
#include <string>

namespace horavel::comhost {

class LineReader {
  public:
    enum class Outcome { kLine, kTooLong, kEnd };

    LineReader(std::FILE* input, size_t limit) : input_(input), limit_(limit) {}

    // The next line without its "\n" (and "\r\n").
    Outcome Next(std::string& line);
    size_t limit() const { return limit_; }

  private:
    std::FILE* input_;
    size_t limit_;
};

}  // namespace horavel::comhost
