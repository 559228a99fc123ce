/*
 * Creates objects by ProgID. The registry names the library and the CLSID, the library is loaded
 * and its four exports are looked up, and its class factory makes the instance, which is returned
 * as an ObjectRef. Loaded libraries are cached by normalized absolute path behind a mutex, and
 * this code keeps them loaded once they succeed.
 */
#include "horavel/com/create_object.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "horavel/com/registry.h"

namespace horavel::com {
namespace {

// The description carries the reason after the standard text, and the source stays empty.
Error CannotCreate(const std::string& why) {
    return Error{kCannotCreateObject, "",
                 std::string(StandardDescription(kCannotCreateObject)) + " (" + why + ")"};
}

template <typename Fn>
Fn Export(void* handle, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

}  // namespace

Result<LibraryExports> LoadLibraryExports(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, LibraryExports> loaded;

    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed) return CannotCreate("no library path " + path);
    // Keying on the normalized absolute path makes "./lib.so" and "dir/../lib.so" share one cache
    // entry.
    const std::string key = absolute.lexically_normal().string();

    std::lock_guard lock(mutex);
    if (auto found = loaded.find(key); found != loaded.end()) return found->second;
    // RTLD_NOW resolves every symbol at load time, so an unresolvable library fails here.
    // RTLD_LOCAL keeps each library's same-named exports out of the global symbol scope.
    void* handle = ::dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return CannotCreate(why ? why : "cannot load " + key);
    }
    LibraryExports exports{
        Export<hv_get_class_object_fn>(handle, "DllGetClassObject"),
        Export<hv_can_unload_now_fn>(handle, "DllCanUnloadNow"),
        Export<hv_register_server_fn>(handle, "DllRegisterServer"),
        Export<hv_unregister_server_fn>(handle, "DllUnregisterServer"),
    };
    // A library missing any of the four exports is closed and not cached, so a later call tries it
    // again.
    if (!exports.get_class_object || !exports.can_unload_now || !exports.register_server ||
        !exports.unregister_server) {
        ::dlclose(handle);
        return CannotCreate(key + " is not a component library");
    }
    loaded.emplace(key, exports);
    return exports;
}

Result<ObjectRef> CreateObject(std::string_view progid) {
    auto registration = FindRegistration(progid);
    if (!registration) return registration.error();
    auto exports = LoadLibraryExports(registration.value().library);
    if (!exports) return exports.error();

    hv_class_factory* factory = nullptr;
    if (exports.value().get_class_object(registration.value().clsid.c_str(), &factory) != HV_OK ||
        !factory) {
        return CannotCreate(registration.value().library + " does not serve " +
                            registration.value().clsid);
    }
    // A factory of another interface version cannot be trusted to release itself either.
    if (factory->vtbl->abi_version != HV_ABI_VERSION) {
        return CannotCreate(registration.value().library + " has another interface version");
    }
    hv_object* object = nullptr;
    hv_error error{0, nullptr, nullptr};
    const int32_t status = factory->vtbl->create_instance(factory, &object, &error);
    // The factory is released whether or not creation succeeded; only the object outlives this
    // call.
    factory->vtbl->release(factory);
    if (status != HV_OK || !object) {
        Error raised = CannotCreate(std::string(progid));
        // Only a raised error carries a number, source and description to pass on; any other
        // failure names the ProgID.
        if (status == HV_E_RAISED) {
            raised = Error{error.number, error.source ? error.source : "",
                           error.description ? error.description : ""};
        }
        // The strings the factory filled in are freed on every failure; free ignores null.
        std::free(error.source);
        std::free(error.description);
        return raised;
    }
    if (object->vtbl->abi_version != HV_ABI_VERSION) {
        return CannotCreate(registration.value().library + " has another interface version");
    }
    return ObjectRef::Adopt(object);
}

}  // namespace horavel::com
