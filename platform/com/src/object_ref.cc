/*
 * Implements the client handle for objects behind the binary interface: ObjectRef owns one
 * reference, taken with add_ref in Share and given back with release in Reset. The Invoke, Find,
 * Get, Put and Call overloads go through the object's vtable and turn the outcome into a Result.
 * Along the way they take ownership of the returned variant and of any error texts the callee
 * allocated.
 */
#include "horavel/com/object_ref.h"

#include <cstdlib>
#include <vector>

#include "horavel/com/variant.h"

namespace horavel::com {

// Adds a reference for the new handle so the caller keeps its own; a null pointer gives an empty
// handle.
ObjectRef ObjectRef::Share(hv_object* object) {
    if (object) object->vtbl->add_ref(object);
    return ObjectRef(object);
}

void ObjectRef::Reset() {
    // Detach empties the handle first, so a second Reset does nothing.
    if (hv_object* object = Detach()) object->vtbl->release(object);
}

namespace {

// The error an invocation raised, its texts taken over from the callee.
Error TakeError(int32_t status, hv_error& error) {
    // Copies the texts before freeing them; the callee allocated them with malloc, and null
    // pointers read as empty.
    Error raised{error.number, error.source ? error.source : "",
                 error.description ? error.description : ""};
    std::free(error.source);
    std::free(error.description);
    // Any other failing status, such as HV_E_INVALIDARG, carries no raised error, so a generic
    // internal error replaces it once the texts are freed.
    if (status != HV_E_RAISED) raised = StandardError(kInternalError);
    return raised;
}

// One invocation through the binary interface, its result or error taken over.
template <typename Invocation>
Result<Variant> Run(const hv_object* object, Invocation&& invoke) {
    if (!object) return StandardError(kObjectNotSet);
    // Starts empty because the callee's SetResult releases whatever it finds in the slot.
    hv_variant result{};
    result.vt = HV_VT_EMPTY;
    hv_error error{0, nullptr, nullptr};
    const int32_t status = invoke(&result, &error);
    // Adopted before the status check so a value written on a failing path is still released.
    Variant value = Variant::Adopt(result);
    if (status == HV_OK) return value;
    return TakeError(status, error);
}

}  // namespace

Result<Variant> ObjectRef::Invoke(std::string_view name, hv_invoke_kind kind,
                                  std::span<Variant> args) const {
    return Run(object_, [&](hv_variant* result, hv_error* error) {
        return object_->vtbl->invoke(object_, name.data(), name.size(), kind, ToAbi(args),
                                     static_cast<uint32_t>(args.size()), result, error);
    });
}

Result<Variant> ObjectRef::Invoke(MemberId member, hv_invoke_kind kind,
                                  std::span<Variant> args) const {
    return Run(object_, [&](hv_variant* result, hv_error* error) {
        return object_->vtbl->invoke_member(object_, member.value, kind, ToAbi(args),
                                            static_cast<uint32_t>(args.size()), result, error);
    });
}

// A missing member comes back from find_member as a raised error, not as a negative id.
Result<MemberId> ObjectRef::Find(std::string_view name) const {
    if (!object_) return StandardError(kObjectNotSet);
    MemberId member;
    hv_error error{0, nullptr, nullptr};
    const int32_t status =
        object_->vtbl->find_member(object_, name.data(), name.size(), &member.value, &error);
    if (status == HV_OK) return member;
    return TakeError(status, error);
}

Result<Variant> ObjectRef::Get(MemberId member) const {
    return Invoke(member, HV_INVOKE_GET, {});
}

Result<Variant> ObjectRef::Call(MemberId member, std::span<Variant> args) const {
    return Invoke(member, HV_INVOKE_CALL, args);
}

Result<Variant> ObjectRef::Get(std::string_view name) const {
    return Invoke(name, HV_INVOKE_GET, {});
}

Status ObjectRef::Put(std::string_view name, const Variant& value) const {
    // Copied into a local because the arguments travel as a span of non-const Variant, which a
    // const reference cannot supply.
    Variant argument = value;
    auto result = Invoke(name, HV_INVOKE_PUT, std::span<Variant>(&argument, 1));
    if (!result) return result.error();
    return Status::Ok();
}

Result<Variant> ObjectRef::Call(std::string_view name, std::span<Variant> args) const {
    return Invoke(name, HV_INVOKE_CALL, args);
}

Result<Variant> ObjectRef::Call(std::string_view name, std::initializer_list<Variant> args) const {
    // The elements of an initializer_list are const, so they are copied into a vector to form the
    // non-const span.
    std::vector<Variant> copies(args);
    return Invoke(name, HV_INVOKE_CALL, copies);
}

}  // namespace horavel::com
