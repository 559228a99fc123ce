#pragma once
// Errors as automation callers see them: a number, a source and a description. A member
// raises one by throwing Exception; callers of late binding receive them as Result/Status.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "horavel/codec/result.h"

namespace horavel::com {

// The same error, value-or-error and success-or-error types as the record formats use, so
// errors pass between the adapters and the runtime unchanged.
using codec::Error;
using codec::Result;
using codec::Status;

// The numbers the runtime itself raises.
enum ErrorNumber : int32_t {
    kInvalidProcedureCall = 5,   // "Invalid procedure call or argument"
    kOverflow = 6,               // "Overflow"
    kOutOfMemory = 7,            // "Out of memory"
    kTypeMismatch = 13,          // "Type mismatch"
    kObjectNotSet = 91,          // "Object variable or With block variable not set"
    kInternalError = 51,         // "Internal error"
    kPathFileAccessError = 75,   // "Path/File access error"
    kObjectRequired = 424,       // "Object required"
    kCannotCreateObject = 429,   // "Component can't create object"
    kMemberNotFound = 438,       // "Object doesn't support this property or method"
    kArgumentNotOptional = 449,  // "Argument not optional"
    kWrongArgumentCount = 450,   // "Wrong number of arguments or invalid property assignment"
};

// The standard description of a runtime error number ("" for numbers it does not own).
const char* StandardDescription(int32_t number);

// An error with its standard description.
Error StandardError(int32_t number, std::string source = {});

// What a member throws to raise an error to its caller.
class Exception : public std::exception {
  public:
    explicit Exception(Error error) : error_(std::move(error)) {}
    Exception(int32_t number, std::string source, std::string description)
        : error_{number, std::move(source), std::move(description)} {}
    const Error& error() const { return error_; }
    const char* what() const noexcept override { return error_.description.c_str(); }

  private:
    Error error_;
};

}  // namespace horavel::com
