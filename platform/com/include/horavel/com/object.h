#pragma once
// ObjectBase: the reference-counted base of every object a library implements, and Ref<T>,
// the implementation's own smart pointer to such objects. The reference count is the only
// owner: an object is created by MakeObject and destroyed by its last Release.

#include <atomic>
#include <cstdint>
#include <utility>

#include "horavel/com/abi.h"
#include "horavel/com/object_ref.h"

namespace horavel::com {

class ClassDescriptor;

class ObjectBase {
  public:
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    uint32_t AddRef() const;
    uint32_t Release() const;

    const ClassDescriptor& descriptor() const { return descriptor_; }
    // A caller's reference to this object.
    ObjectRef Share() const;

    // The implementation behind an object handle, when the object is one of this module's
    // (nullptr for a foreign object or Nothing).
    static ObjectBase* FromAbi(hv_object* object);

    // Objects and class factories of this module alive now; a library may be unloaded at 0.
    static uint32_t LiveCount();
    static void CountLive(int delta);

  protected:
    explicit ObjectBase(const ClassDescriptor& descriptor);
    virtual ~ObjectBase();

  private:
    // The binary view of the object: hv_object first, so a handle points at the header.
    struct Header {
        hv_object abi;
        ObjectBase* self;
    };
    Header header_;
    const ClassDescriptor& descriptor_;
    mutable std::atomic<uint32_t> references_{0};
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->Release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    ObjectRef Share() const { return object_ ? object_->Share() : ObjectRef(); }

  private:
    T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeObject(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// The implementation of `object` when it is a T of this module, else nullptr.
template <typename T>
T* ImplementationOf(const ObjectRef& object) {
    return dynamic_cast<T*>(ObjectBase::FromAbi(object.get()));
}

}  // namespace horavel::com
