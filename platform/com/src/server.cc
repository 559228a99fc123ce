/*
 * Provides the entry points a component library exports: handing out class factories by CLSID,
 * answering whether the library may be unloaded, and adding or removing its creatable classes in
 * the registry. Factories are heap objects whose first member is the ABI struct, reference counted
 * like objects. Each one adds to the same live count as ObjectBase, so CanUnloadNow stays false
 * while any factory or object exists. The library's own file path, needed for registration, is
 * found from an address inside it.
 */
#include "horavel/com/server.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "horavel/com/object.h"
#include "horavel/com/registry.h"
#include "horavel/com/variant.h"

namespace horavel::com::server {
namespace {

// Allocated with malloc so the client can free the texts after reading them.
char* CopyForCaller(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// One class's factory; counted as alive so that the library stays loaded while it exists.
struct Factory {
    // Must stay the first member: Self casts the ABI pointer straight back to the Factory.
    hv_class_factory abi;
    const ClassDescriptor* descriptor;
    // Starts at one, the reference GetClassObject hands to its caller.
    std::atomic<uint32_t> references{1};
};

Factory* Self(hv_class_factory* factory) {
    return reinterpret_cast<Factory*>(factory);
}

uint32_t FactoryAddRef(hv_class_factory* factory) {
    return Self(factory)->references.fetch_add(1) + 1;
}

uint32_t FactoryRelease(hv_class_factory* factory) {
    const uint32_t left = Self(factory)->references.fetch_sub(1) - 1;
    if (left == 0) {
        delete Self(factory);
        // Decremented only after the delete, so the live count reaches zero only once the factory
        // is gone.
        ObjectBase::CountLive(-1);
    }
    return left;
}

int32_t FactoryCreateInstance(hv_class_factory* factory, hv_object** object, hv_error* error) {
    if (!factory || !object || !error) return HV_E_INVALIDARG;
    const ClassDescriptor& descriptor = *Self(factory)->descriptor;
    Error raised;
    try {
        *object = descriptor.CreateInstance().Detach();
        return HV_OK;
    } catch (const Exception& failure) {
        raised = failure.error();
    } catch (const std::bad_alloc&) {
        raised = StandardError(kOutOfMemory, descriptor.source());
    } catch (...) {
        raised = StandardError(kCannotCreateObject, descriptor.source());
    }
    error->number = raised.number;
    error->source = CopyForCaller(raised.source);
    error->description = CopyForCaller(raised.description);
    return HV_E_RAISED;
}

const hv_class_factory_vtbl kFactoryVtbl = {HV_ABI_VERSION, &FactoryAddRef, &FactoryRelease,
                                            &FactoryCreateInstance};

// dladdr finds the shared object containing the anchor address, and the path is made canonical
// because Unregister compares it exactly with the stored one; an empty string means either step
// failed.
std::string LibraryPath(const void* anchor) {
    Dl_info info{};
    if (::dladdr(anchor, &info) == 0 || !info.dli_fname) return {};
    std::error_code failed;
    auto path = std::filesystem::canonical(info.dli_fname, failed);
    return failed ? std::string() : path.string();
}

}  // namespace

int32_t GetClassObject(const ClassTable& classes, const char* clsid, hv_class_factory** factory) {
    if (!factory) return HV_E_INVALIDARG;
    *factory = nullptr;
    // A null or unparseable CLSID normalizes to empty and matches no class.
    const std::string wanted = NormalizeClsid(clsid ? clsid : "");
    for (const ClassDescriptor* descriptor : classes) {
        if (wanted.empty() || descriptor->clsid() != wanted) continue;
        // Allocation failure is reported as class not available, since no error struct is passed
        // to this call.
        Factory* made = new (std::nothrow) Factory{{&kFactoryVtbl}, descriptor};
        if (!made) return HV_E_CLASSNOTAVAILABLE;
        // Counted as live for as long as the factory exists; FactoryRelease undoes this.
        ObjectBase::CountLive(+1);
        *factory = &made->abi;
        return HV_OK;
    }
    return HV_E_CLASSNOTAVAILABLE;
}

// HV_S_FALSE while any object or factory counted through ObjectBase is alive.
int32_t CanUnloadNow() {
    return ObjectBase::LiveCount() == 0 ? HV_OK : HV_S_FALSE;
}

int32_t RegisterServer(const ClassTable& classes, const void* anchor) {
    const std::string library = LibraryPath(anchor);
    // Returns an error number rather than an HV_ status, as the registry failure below does too.
    if (library.empty()) return kPathFileAccessError;
    std::vector<Registration> entries;
    for (const ClassDescriptor* descriptor : classes) {
        // Only creatable classes enter the registry.
        if (descriptor->creatable()) {
            entries.push_back({descriptor->progid(), descriptor->clsid(), library});
        }
    }
    Status done = Register(entries);
    // The registry's error number is returned as it is.
    return done ? HV_OK : done.error().number;
}

int32_t UnregisterServer(const ClassTable& classes, const void* anchor) {
    const std::string library = LibraryPath(anchor);
    if (library.empty()) return kPathFileAccessError;
    std::vector<std::string> clsids;
    for (const ClassDescriptor* descriptor : classes) {
        if (descriptor->creatable()) clsids.push_back(descriptor->clsid());
    }
    // Only entries naming this library are removed.
    Status done = Unregister(library, clsids);
    return done ? HV_OK : done.error().number;
}

}  // namespace horavel::com::server
