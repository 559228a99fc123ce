/*
 * Implements the native side of the object binary interface: each ObjectBase carries a header
 * whose vtable points at the thunks here, and they turn outside calls into calls on the object's
 * ClassDescriptor. The invoke and find thunks check their pointers, then run the descriptor's work
 * through Guarded, so any C++ exception becomes a number plus malloc'd source and description
 * texts in the caller's hv_error. Reference counting deletes the object on its last Release. A
 * process-wide live count, which class factories also adjust through CountLive, tells a server
 * whether it can be unloaded.
 */
#include "horavel/com/object.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "horavel/com/class_descriptor.h"
#include "horavel/com/variant.h"

namespace horavel::com {
namespace {

// Shared by every ObjectBase constructor and destructor and by every CountLive caller.
std::atomic<int64_t> live_count{0};

// Texts handed across the interface are allocated with malloc so the receiver can release them
// with free; if allocation fails the pointer is null and that text is lost.
char* CopyForCaller(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The caller owns both strings once this returns.
void Raise(hv_error* error, const Error& raised) {
    error->number = raised.number;
    error->source = CopyForCaller(raised.source);
    error->description = CopyForCaller(raised.description);
}

// Forward the vtable's reference calls to the C++ object found through the header.
uint32_t AddRefThunk(hv_object* object) {
    return ObjectBase::FromAbi(object)->AddRef();
}
uint32_t ReleaseThunk(hv_object* object) {
    return ObjectBase::FromAbi(object)->Release();
}

// Nothing may escape across the binary interface: every failure becomes a raised error.
template <typename Fn>
int32_t Guarded(const ClassDescriptor& descriptor, hv_error* error, Fn&& fn) {
    try {
        fn();
        return HV_OK;
    } catch (const Exception& raised) {
        Raise(error, raised.error());
    } catch (const std::bad_alloc&) {
        Raise(error, StandardError(kOutOfMemory, descriptor.source()));
    } catch (const std::exception& failure) {
        // Example: a std::runtime_error with text x becomes "Internal error (x)" under the
        // descriptor's source.
        Raise(error, Error{kInternalError, descriptor.source(),
                           std::string(StandardDescription(kInternalError)) + " (" +
                               failure.what() + ")"});
    } catch (...) {
        Raise(error, StandardError(kInternalError, descriptor.source()));
    }
    return HV_E_RAISED;
}

// The slot must already hold a valid variant (callers pass one set to empty), because it is
// adopted and released before being overwritten.
void SetResult(hv_variant* result, Variant value) {
    Variant::Adopt(*result);  // whatever the caller left there is freed
    *result = value.Detach();
}

int32_t InvokeThunk(hv_object* object, const char* name, size_t name_size, uint32_t kind,
                    hv_variant* args, uint32_t argc, hv_variant* result, hv_error* error) {
    // These checks run before Guarded, so these failures return HV_E_INVALIDARG and leave hv_error
    // untouched; a null name is allowed only with size zero.
    if (!object || !result || !error || (argc > 0 && !args) || (name_size > 0 && !name)) {
        return HV_E_INVALIDARG;
    }
    ObjectBase* self = ObjectBase::FromAbi(object);
    const ClassDescriptor& descriptor = self->descriptor();
    return Guarded(descriptor, error, [&] {
        // Names are length-delimited, not NUL-terminated, so the view takes name_size.
        SetResult(result, descriptor.Invoke(*self, std::string_view(name ? name : "", name_size),
                                            kind, FromAbi(args, argc)));
    });
}

int32_t FindMemberThunk(hv_object* object, const char* name, size_t name_size, int32_t* id,
                        hv_error* error) {
    if (!object || !id || !error || (name_size > 0 && !name)) return HV_E_INVALIDARG;
    const ClassDescriptor& descriptor = ObjectBase::FromAbi(object)->descriptor();
    return Guarded(descriptor, error, [&] {
        *id = descriptor.IdOf(std::string_view(name ? name : "", name_size));
        // A negative id from IdOf means no such member and is raised as an error rather than
        // returned.
        if (*id < 0) throw Exception(StandardError(kMemberNotFound, descriptor.source()));
    });
}

int32_t InvokeMemberThunk(hv_object* object, int32_t id, uint32_t kind, hv_variant* args,
                          uint32_t argc, hv_variant* result, hv_error* error) {
    if (!object || !result || !error || (argc > 0 && !args)) return HV_E_INVALIDARG;
    ObjectBase* self = ObjectBase::FromAbi(object);
    const ClassDescriptor& descriptor = self->descriptor();
    return Guarded(descriptor, error, [&] {
        SetResult(result, descriptor.InvokeMember(*self, id, kind, FromAbi(args, argc)));
    });
}

// Its address doubles as a type tag: FromAbi accepts only objects whose vtbl points here.
const hv_object_vtbl kObjectVtbl = {HV_ABI_VERSION, &AddRefThunk,       &ReleaseThunk,
                                    &InvokeThunk,   &FindMemberThunk, &InvokeMemberThunk};

}  // namespace

// The header stores the vtable and a back pointer to this object, which FromAbi reads back.
ObjectBase::ObjectBase(const ClassDescriptor& descriptor)
    : header_{{&kObjectVtbl}, this}, descriptor_(descriptor) {
    CountLive(+1);
}

ObjectBase::~ObjectBase() {
    CountLive(-1);
}

// Relaxed suffices for an increment; the acquire-release decrement in Release orders all earlier
// uses before the delete.
uint32_t ObjectBase::AddRef() const {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t ObjectBase::Release() const {
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The object deletes itself on the last reference, so it must have been made with new, and
    // nothing may touch it after a zero return.
    if (left == 0) delete this;
    return left;
}

ObjectRef ObjectBase::Share() const {
    return ObjectRef::Share(const_cast<hv_object*>(&header_.abi));
}

ObjectBase* ObjectBase::FromAbi(hv_object* object) {
    // Returns null for a null pointer and for any hv_object whose vtable is not this file's.
    if (!object || object->vtbl != &kObjectVtbl) return nullptr;
    return reinterpret_cast<Header*>(object)->self;
}

// Read by CanUnloadNow; zero means no counted objects or factories remain.
uint32_t ObjectBase::LiveCount() {
    return static_cast<uint32_t>(live_count.load());
}
void ObjectBase::CountLive(int delta) {
    live_count.fetch_add(delta);
}

}  // namespace horavel::com
