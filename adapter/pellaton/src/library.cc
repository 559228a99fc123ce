// What Pellatonlib tells the error policy it shares with the other adapter library.
#include "horavel/handheld/adapter_state.h"
#include "store/record_store.h"

namespace horavel::handheld {

const char* const kLibrarySource = "Pellatonlib";

std::optional<com::Error> LibraryError(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const store::StoreError& e) {
        return com::Error{e.number(), "RecordStore", e.what()};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace horavel::handheld
