#pragma once
// The public state every record adapter class carries, and the error policy they share.
//
// Policy: with gboolDebug False a member traps every error it meets, leaves the description in
// gstrErrMsg and the source in gStrSource, and answers with the error's number (numeric
// results) or its decimal text (text results). With gboolDebug True the error reaches the
// caller as an automation error with number, source and description.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "horavel/codec/result.h"
#include "horavel/com/class_builder.h"
#include "horavel/com/error.h"
#include "horavel/com/variant.h"

namespace horavel::handheld {

// Each library that links this defines both once: its name, the source of platform errors
// raised inside it, and the automation error for an error type of its own dependencies
// (nullopt for any other).
extern const char* const kLibrarySource;
std::optional<com::Error> LibraryError(std::exception_ptr thrown);

struct AdapterState {
    bool gintEOF = false;
    int32_t glngRecordCount = 0;  // declared for callers, not maintained
    int32_t glngCurrentIndex = 0;
    std::string gstrData;  // declared for callers, not used
    std::string gStrDatabaseName;
    int32_t glngCurrentUID = 0;
    std::string gStrSource;
    std::string gstrErrMsg;
    uint8_t gbytPvxDelimiter = 0;
    bool gboolDebug = false;
    bool gboolNoKey = false;  // declared for callers, no effect

    // 138 when no separator has been chosen; called when a database is opened or created.
    void DefaultDelimiter();
};

// The properties in interface order, the database name and error source properties spelt as
// the class's callers know them.
template <typename T>
void DescribeAdapterState(com::ClassBuilder<T>& c, const char* databaseName = "gStrDatabaseName",
                          const char* sourceName = "gStrSource") {
    c.Property("gintEOF", static_cast<bool T::*>(&T::gintEOF))
        .Property("glngRecordCount", static_cast<int32_t T::*>(&T::glngRecordCount))
        .Property("glngCurrentIndex", static_cast<int32_t T::*>(&T::glngCurrentIndex))
        .Property("gstrData", static_cast<std::string T::*>(&T::gstrData))
        .Property(databaseName, static_cast<std::string T::*>(&T::gStrDatabaseName))
        .Property("glngCurrentUID", static_cast<int32_t T::*>(&T::glngCurrentUID))
        .Property(sourceName, static_cast<std::string T::*>(&T::gStrSource))
        .Property("gstrErrMsg", static_cast<std::string T::*>(&T::gstrErrMsg))
        .Property("gbytPvxDelimiter", static_cast<uint8_t T::*>(&T::gbytPvxDelimiter))
        .Property("gboolDebug", static_cast<bool T::*>(&T::gboolDebug))
        .Property("gboolNoKey", static_cast<bool T::*>(&T::gboolNoKey));
}

// Raises an error of the record formats; platform errors take the library as source.
[[noreturn]] void Raise(const codec::Error& error);
[[noreturn]] void Raise(int32_t number, std::string source, std::string description);

// Unwraps a result of the record formats, raising its error.
template <typename T>
T Check(codec::Result<T> result) {
    if (!result.ok()) Raise(result.error());
    return std::move(result).value();
}
inline void Check(const codec::Status& status) {
    if (!status.ok()) Raise(status.error());
}

// Runs a member's body under the error policy. `trapped` turns a trapped error into the
// member's result; errors of any other kind (the record store's, the standard library's)
// are first given their own number and source.
template <typename R>
R Guarded(AdapterState& state, const std::function<R()>& body,
          const std::function<R(const com::Error&)>& trapped);
// The same, trapping whatever gboolDebug says.
template <typename R>
R Trapped(AdapterState& state, const std::function<R()>& body,
          const std::function<R(const com::Error&)>& trapped);

int32_t GuardedLong(AdapterState& state, const std::function<int32_t()>& body);
std::string GuardedText(AdapterState& state, const std::function<std::string()>& body);
// A member without a result: a trapped error only leaves its description and source.
void GuardedSub(AdapterState& state, const std::function<void()>& body);
// A member with a Variant result: a trapped error gives its number as a Long.
com::Variant GuardedVariant(AdapterState& state, const std::function<com::Variant()>& body);
// Errors as automation errors, whatever gboolDebug says.
void Unguarded(const std::function<void()>& body);

}  // namespace horavel::handheld
