#include "horavel/com/object_ref.h"

#include <cstdlib>
#include <vector>

#include "horavel/com/variant.h"

namespace horavel::com {

ObjectRef ObjectRef::Share(hv_object* object) {
    if (object) object->vtbl->add_ref(object);
    return ObjectRef(object);
}

void ObjectRef::Reset() {
    if (hv_object* object = Detach()) object->vtbl->release(object);
}

Result<Variant> ObjectRef::Invoke(std::string_view name, hv_invoke_kind kind,
                                  std::span<Variant> args) const {
    if (!object_) return StandardError(kObjectNotSet);
    hv_variant result{};
    result.vt = HV_VT_EMPTY;
    hv_error error{0, nullptr, nullptr};
    const int32_t status =
        object_->vtbl->invoke(object_, name.data(), name.size(), kind, ToAbi(args),
                              static_cast<uint32_t>(args.size()), &result, &error);
    Variant value = Variant::Adopt(result);
    if (status == HV_OK) return value;
    Error raised{error.number, error.source ? error.source : "",
                 error.description ? error.description : ""};
    std::free(error.source);
    std::free(error.description);
    if (status != HV_E_RAISED) raised = StandardError(kInternalError);
    return raised;
}

Result<Variant> ObjectRef::Get(std::string_view name) const {
    return Invoke(name, HV_INVOKE_GET, {});
}

Status ObjectRef::Put(std::string_view name, const Variant& value) const {
    Variant argument = value;
    auto result = Invoke(name, HV_INVOKE_PUT, std::span<Variant>(&argument, 1));
    if (!result) return result.error();
    return Status::Ok();
}

Result<Variant> ObjectRef::Call(std::string_view name, std::span<Variant> args) const {
    return Invoke(name, HV_INVOKE_CALL, args);
}

Result<Variant> ObjectRef::Call(std::string_view name, std::initializer_list<Variant> args) const {
    std::vector<Variant> copies(args);
    return Invoke(name, HV_INVOKE_CALL, copies);
}

}  // namespace horavel::com
