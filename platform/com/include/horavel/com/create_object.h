#pragma once
// Creating an object by ProgID: the registry names the class and its library, the library is
// loaded (and stays loaded for the life of the process, since its objects and code may be in
// use anywhere) and its class factory makes the object.

#include <string>
#include <string_view>

#include "horavel/com/abi.h"
#include "horavel/com/error.h"
#include "horavel/com/object_ref.h"

namespace horavel::com {

// A new object of the class registered as `progid` (compared without regard to case);
// error 429 with the reason when it cannot be made.
Result<ObjectRef> CreateObject(std::string_view progid);

// A component library's four exports, once loaded.
struct LibraryExports {
    hv_get_class_object_fn get_class_object = nullptr;
    hv_can_unload_now_fn can_unload_now = nullptr;
    hv_register_server_fn register_server = nullptr;
    hv_unregister_server_fn unregister_server = nullptr;
};

// Loads the library at `path` (made absolute) once per process and finds its exports.
Result<LibraryExports> LoadLibraryExports(const std::string& path);

}  // namespace horavel::com
