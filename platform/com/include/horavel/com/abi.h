#pragma once
/*
 * The binary interface between a component library and the process that loads it.
 *
 * Plain C, so that a library and its caller need share nothing but this header and the C
 * library's allocator. Version 2.
 *
 * Values (hv_variant)
 *   `vt` names the type; the numbers are the familiar automation type codes. Strings are
 *   UTF-8 with an explicit length (embedded NULs allowed) and a terminating NUL after the
 *   last byte; strings and byte arrays are allocated with malloc and owned by the variant
 *   that holds them. An object value owns one reference. HV_VT_MISSING marks an argument the
 *   caller left out (an optional parameter then takes its default).
 *
 * Objects (hv_object)
 *   An object is a pointer to a pointer to its function table. add_ref and release count
 *   references; the object is destroyed when release brings the count to zero. invoke reaches
 *   a member by name, without regard to case:
 *     kind HV_INVOKE_GET   property get (a method is called, as late binding allows);
 *     kind HV_INVOKE_PUT   property put, the new value in args[0] (argc 1);
 *     kind HV_INVOKE_CALL  method call (a property without arguments is read).
 *   args[0..argc) are the arguments in declaration order, passed by reference: the callee may
 *   replace any of them, and the caller owns (and clears) them again after the call. *result
 *   must be HV_VT_EMPTY on entry and receives the result, owned by the caller. invoke returns
 *   HV_OK, or HV_E_RAISED with *error filled in (number, and malloc'd source and description
 *   that the caller frees); nothing is thrown across this boundary.
 *   find_member looks a name up once, as invoke does, and gives the member's id: HV_OK, or
 *   HV_E_RAISED with 438 in *error. invoke_member reaches the member by that id, and is
 *   otherwise invoke; an id is good for the object it was found on as long as it lives (ids
 *   are a class's own, so objects of one class share them). A caller making many calls to
 *   one member finds it once and skips the name lookup on every call.
 *
 * Class factories (hv_class_factory)
 *   Reference-counted like objects; create_instance makes a new object with one reference.
 *   Both function tables begin with abi_version, which the loader checks before calling
 *   anything else.
 *
 * Library exports (extern "C", default visibility)
 *   int32_t DllGetClassObject(const char* clsid, hv_class_factory** factory);
 *       HV_OK and a factory with one reference, or HV_E_CLASSNOTAVAILABLE.
 *   int32_t DllCanUnloadNow(void);
 *       HV_OK when no object or factory of the library is alive, else HV_S_FALSE.
 *   int32_t DllRegisterServer(void);
 *   int32_t DllUnregisterServer(void);
 *       Write or remove the library's classes in the per-user registry file; HV_OK or the
 *       number of the error that prevented it (e.g. 75, path/file access error).
 *
 * CLSIDs are written "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hexadecimal, any case).
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HV_ABI_VERSION 2u

#define HV_OK 0
#define HV_S_FALSE 1
#define HV_E_RAISED 2
#define HV_E_CLASSNOTAVAILABLE 3
#define HV_E_INVALIDARG 4

enum hv_vartype {
    HV_VT_EMPTY = 0,
    HV_VT_INTEGER = 2,   /* int16_t */
    HV_VT_LONG = 3,      /* int32_t */
    HV_VT_DOUBLE = 5,    /* double */
    HV_VT_CURRENCY = 6,  /* int64_t scaled by 10,000 */
    HV_VT_DATE = 7,      /* double: days since 1899-12-30, fraction = time of day */
    HV_VT_STRING = 8,    /* UTF-8 */
    HV_VT_OBJECT = 9,    /* hv_object*, may be NULL (Nothing) */
    HV_VT_MISSING = 10,  /* an omitted argument */
    HV_VT_BOOLEAN = 11,  /* int16_t, -1 True, 0 False */
    HV_VT_BYTE = 17,     /* uint8_t */
    HV_VT_BYTES = 0x2011 /* array of uint8_t */
};

typedef struct hv_object hv_object;

typedef struct hv_variant {
    uint16_t vt;
    union {
        int16_t boolean;
        uint8_t byte;
        int16_t integer;
        int32_t lng;
        int64_t currency;
        double date;
        double dbl;
        struct {
            char* data;
            size_t size;
        } text;
        struct {
            uint8_t* data;
            size_t size;
        } bytes;
        hv_object* object;
    } u;
} hv_variant;

typedef struct hv_error {
    int32_t number;
    char* source;
    char* description;
} hv_error;

enum hv_invoke_kind { HV_INVOKE_GET = 1, HV_INVOKE_PUT = 2, HV_INVOKE_CALL = 3 };

typedef struct hv_object_vtbl {
    uint32_t abi_version;
    uint32_t (*add_ref)(hv_object* self);
    uint32_t (*release)(hv_object* self);
    int32_t (*invoke)(hv_object* self, const char* name, size_t name_size, uint32_t kind,
                      hv_variant* args, uint32_t argc, hv_variant* result, hv_error* error);
    int32_t (*find_member)(hv_object* self, const char* name, size_t name_size, int32_t* id,
                           hv_error* error);
    int32_t (*invoke_member)(hv_object* self, int32_t id, uint32_t kind, hv_variant* args,
                             uint32_t argc, hv_variant* result, hv_error* error);
} hv_object_vtbl;

struct hv_object {
    const hv_object_vtbl* vtbl;
};

typedef struct hv_class_factory hv_class_factory;

typedef struct hv_class_factory_vtbl {
    uint32_t abi_version;
    uint32_t (*add_ref)(hv_class_factory* self);
    uint32_t (*release)(hv_class_factory* self);
    int32_t (*create_instance)(hv_class_factory* self, hv_object** object, hv_error* error);
} hv_class_factory_vtbl;

struct hv_class_factory {
    const hv_class_factory_vtbl* vtbl;
};

typedef int32_t (*hv_get_class_object_fn)(const char* clsid, hv_class_factory** factory);
typedef int32_t (*hv_can_unload_now_fn)(void);
typedef int32_t (*hv_register_server_fn)(void);
typedef int32_t (*hv_unregister_server_fn)(void);

#ifdef __cplusplus
}
#endif
