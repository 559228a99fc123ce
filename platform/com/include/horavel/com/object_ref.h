#pragma once
// ObjectRef: the caller's handle on an object reached through the binary interface, owning one
// reference, with late binding by member name.

#include <initializer_list>
#include <span>
#include <string_view>

#include "horavel/com/abi.h"
#include "horavel/com/error.h"

namespace horavel::com {

class Variant;

class ObjectRef {
  public:
    ObjectRef() = default;
    // Takes over a reference the caller already owns.
    static ObjectRef Adopt(hv_object* object) { return ObjectRef(object); }
    // Adds a reference of its own.
    static ObjectRef Share(hv_object* object);

    ObjectRef(const ObjectRef& other) : ObjectRef(Share(other.object_)) {}
    ObjectRef(ObjectRef&& other) noexcept : object_(other.Detach()) {}
    ObjectRef& operator=(ObjectRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ObjectRef() { Reset(); }

    void Reset();
    hv_object* get() const { return object_; }
    // Hands the reference to the caller.
    hv_object* Detach() {
        hv_object* object = object_;
        object_ = nullptr;
        return object;
    }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.object_ == b.object_;
    }

    // Late binding. Names are matched without regard to case. Call passes args by reference:
    // afterwards they hold what the member left in them.
    Result<Variant> Get(std::string_view name) const;
    Status Put(std::string_view name, const Variant& value) const;
    Result<Variant> Call(std::string_view name, std::span<Variant> args) const;
    Result<Variant> Call(std::string_view name, std::initializer_list<Variant> args = {}) const;

    // One invocation as the binary interface defines it.
    Result<Variant> Invoke(std::string_view name, hv_invoke_kind kind,
                           std::span<Variant> args) const;

  private:
    explicit ObjectRef(hv_object* object) : object_(object) {}
    hv_object* object_ = nullptr;
};

}  // namespace horavel::com
