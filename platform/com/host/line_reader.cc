/*
 * Reads one line a byte at a time; with limit 3, "abc" is kept, but a fourth byte clears it and
 * the rest up to "\n" is skipped, giving kTooLong.
 */
#include "line_reader.h"

namespace horavel::comhost {

LineReader::Outcome LineReader::Next(std::string& line) {
    line.clear();
    bool too_long = false;
    int c;
    while ((c = std::getc(input_)) != EOF) {
        if (c == '\n') break;
        if (line.size() >= limit_) {
            too_long = true;
            line.clear();
            continue;
        }
        if (!too_long) line.push_back(static_cast<char>(c));
    }
    // A last line without "\n" still counts; kEnd comes only when nothing was read.
    if (c == EOF && line.empty() && !too_long) return Outcome::kEnd;
    if (too_long) return Outcome::kTooLong;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Outcome::kLine;
}

}  // namespace horavel::comhost
