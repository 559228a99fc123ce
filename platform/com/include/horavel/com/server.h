#pragma once
// The library side of the binary interface: a component library lists its classes once and
// gets the four exports.
//
//   HORAVEL_COM_EXPORTS(clsPalmDatabase, clsPalmRecordAdapter)
//
// in one source file of the library defines DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer over the creatable classes named (each a
// com::Dispatch<T> with ClassBuilder::Creatable in its Describe).

#include <cstdint>
#include <vector>

#include "horavel/com/abi.h"
#include "horavel/com/class_descriptor.h"

namespace horavel::com::server {

using ClassTable = std::vector<const ClassDescriptor*>;

template <typename... T>
const ClassTable& Classes() {
    static const ClassTable table{&T::Descriptor()...};
    return table;
}

int32_t GetClassObject(const ClassTable& classes, const char* clsid, hv_class_factory** factory);
int32_t CanUnloadNow();
// `anchor` is any address inside the library; it tells the library's own path.
int32_t RegisterServer(const ClassTable& classes, const void* anchor);
int32_t UnregisterServer(const ClassTable& classes, const void* anchor);

}  // namespace horavel::com::server

#define HORAVEL_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define HORAVEL_COM_EXPORTS(...)                                                                  \
    namespace {                                                                                   \
    const char horavel_com_library_anchor = 0;                                                    \
    }                                                                                             \
    HORAVEL_COM_EXPORT int32_t DllGetClassObject(const char* clsid, hv_class_factory** factory) { \
        return ::horavel::com::server::GetClassObject(                                            \
            ::horavel::com::server::Classes<__VA_ARGS__>(), clsid, factory);                      \
    }                                                                                             \
    HORAVEL_COM_EXPORT int32_t DllCanUnloadNow(void) {                                            \
        return ::horavel::com::server::CanUnloadNow();                                            \
    }                                                                                             \
    HORAVEL_COM_EXPORT int32_t DllRegisterServer(void) {                                          \
        return ::horavel::com::server::RegisterServer(                                            \
            ::horavel::com::server::Classes<__VA_ARGS__>(), &horavel_com_library_anchor);         \
    }                                                                                             \
    HORAVEL_COM_EXPORT int32_t DllUnregisterServer(void) {                                        \
        return ::horavel::com::server::UnregisterServer(                                          \
            ::horavel::com::server::Classes<__VA_ARGS__>(), &horavel_com_library_anchor);         \
    }
