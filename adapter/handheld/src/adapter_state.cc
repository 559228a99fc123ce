/*
 * Turns whatever a method body throws into an automation error, then decides whether the caller
 * gets it as an exception or as a return value. Run is the common path: it runs the body, converts
 * any exception through AsAutomationError, then either rethrows it or stores its description and
 * source in gstrErrMsg and gStrSource and lets a trapped callback build the method's result.
 * Guarded rethrows only while gboolDebug is set, Trapped does not rethrow, and Unguarded always
 * does. The Guarded helpers fix the trapped result: the error number itself, as text or in a
 * Variant.
 */
#include "horavel/handheld/adapter_state.h"

#include <exception>

#include "horavel/codec/record_codec.h"

namespace horavel::handheld {
namespace {

// Any exception a body lets out, as the automation error it stands for.
com::Error AsAutomationError(std::exception_ptr thrown) {
    // Whatever LibraryError makes of the exception wins; only when it gives nothing is the
    // exception rethrown here and sorted by type.
    if (auto error = LibraryError(thrown)) return *error;
    try {
        std::rethrow_exception(thrown);
    } catch (const com::Exception& e) {
        return e.error();
    } catch (const std::bad_alloc&) {
        return com::StandardError(com::kOutOfMemory, kLibrarySource);
    } catch (const std::exception& e) {
        return {com::kInternalError, kLibrarySource, e.what()};
    } catch (...) {
        return {com::kInternalError, kLibrarySource, "an unknown error"};
    }
}

}  // namespace

void AdapterState::DefaultDelimiter() {
    // Zero means no delimiter has been chosen yet; a delimiter already set is kept.
    if (gbytPvxDelimiter == 0) gbytPvxDelimiter = codec::kDefaultPvxDelimiter;
}

void Raise(const codec::Error& error) {
    // A codec error with no source is reported as coming from this library.
    Raise(error.number, error.source.empty() ? kLibrarySource : error.source, error.description);
}

void Raise(int32_t number, std::string source, std::string description) {
    throw com::Exception(number, std::move(source), std::move(description));
}

namespace {

template <typename R>
R Run(AdapterState& state, bool raise, const std::function<R()>& body,
      const std::function<R(const com::Error&)>& trapped) {
    com::Error error;
    try {
        return body();
    } catch (...) {
        error = AsAutomationError(std::current_exception());
    }
    // When raising, the error leaves as an exception and gstrErrMsg and gStrSource keep what they
    // held before.
    if (raise) throw com::Exception(error);
    state.gstrErrMsg = error.description;
    state.gStrSource = error.source;
    return trapped(error);
}

}  // namespace

template <typename R>
R Guarded(AdapterState& state, const std::function<R()>& body,
          const std::function<R(const com::Error&)>& trapped) {
    // The caller sees an exception only while gboolDebug is set; otherwise it gets the trapped
    // value and finds the message in gstrErrMsg.
    return Run(state, state.gboolDebug, body, trapped);
}

template <typename R>
R Trapped(AdapterState& state, const std::function<R()>& body,
          const std::function<R(const com::Error&)>& trapped) {
    return Run(state, false, body, trapped);
}

// The templates are defined in this file, so other files can use only the return types
// instantiated here.
template int32_t Guarded(AdapterState&, const std::function<int32_t()>&,
                         const std::function<int32_t(const com::Error&)>&);
template std::string Guarded(AdapterState&, const std::function<std::string()>&,
                             const std::function<std::string(const com::Error&)>&);
template int16_t Guarded(AdapterState&, const std::function<int16_t()>&,
                         const std::function<int16_t(const com::Error&)>&);
template com::Variant Guarded(AdapterState&, const std::function<com::Variant()>&,
                              const std::function<com::Variant(const com::Error&)>&);
template int16_t Trapped(AdapterState&, const std::function<int16_t()>&,
                         const std::function<int16_t(const com::Error&)>&);
template std::string Trapped(AdapterState&, const std::function<std::string()>&,
                             const std::function<std::string(const com::Error&)>&);

int32_t GuardedLong(AdapterState& state, const std::function<int32_t()>& body) {
    return Guarded<int32_t>(state, body, [](const com::Error& e) { return e.number; });
}

std::string GuardedText(AdapterState& state, const std::function<std::string()>& body) {
    // A trapped error comes back as its number in decimal text: 1509 gives "1509".
    return Guarded<std::string>(state, body,
                                [](const com::Error& e) { return std::to_string(e.number); });
}

void GuardedSub(AdapterState& state, const std::function<void()>& body) {
    // The 0 only gives a void body a result; a trapped error leaves just gstrErrMsg and gStrSource
    // behind.
    Guarded<int32_t>(
        state,
        [&] {
            body();
            return 0;
        },
        [](const com::Error&) { return 0; });
}

com::Variant GuardedVariant(AdapterState& state, const std::function<com::Variant()>& body) {
    return Guarded<com::Variant>(state, body,
                                 [](const com::Error& e) { return com::Variant(e.number); });
}

void Unguarded(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        // Converts and always rethrows, recording nothing in the state.
        throw com::Exception(AsAutomationError(std::current_exception()));
    }
}

}  // namespace horavel::handheld
