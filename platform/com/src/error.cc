/*
 * Maps the standard error numbers to fixed English descriptions and builds Error values from them,
 * so every raised error of a known kind carries the same text.
 */
#include "horavel/com/error.h"

namespace horavel::com {

// A number with no case falls to the default and gets an empty description, not a generic one.
const char* StandardDescription(int32_t number) {
    switch (number) {
        case kInvalidProcedureCall:
            return "Invalid procedure call or argument";
        case kOverflow:
            return "Overflow";
        case kOutOfMemory:
            return "Out of memory";
        case kTypeMismatch:
            return "Type mismatch";
        case kInternalError:
            return "Internal error";
        case kPathFileAccessError:
            return "Path/File access error";
        case kObjectNotSet:
            return "Object variable or With block variable not set";
        case kObjectRequired:
            return "Object required";
        case kCannotCreateObject:
            return "Component can't create object";
        case kMemberNotFound:
            return "Object doesn't support this property or method";
        case kArgumentNotOptional:
            return "Argument not optional";
        case kWrongArgumentCount:
            return "Wrong number of arguments or invalid property assignment";
        default:
            return "";
    }
}

// The source is moved in and the description always comes from the table, so an unknown number
// yields an Error with an empty description.
Error StandardError(int32_t number, std::string source) {
    return Error{number, std::move(source), StandardDescription(number)};
}

}  // namespace horavel::com
