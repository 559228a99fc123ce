// What Brasmere tells the error policy it shares with the other adapter library.
#include "horavel/handheld/adapter_state.h"

namespace horavel::handheld {

const char* const kLibrarySource = "Brasmere";

std::optional<com::Error> LibraryError(std::exception_ptr) {
    return std::nullopt;  // the library reaches nothing with errors of its own kind
}

}  // namespace horavel::handheld
