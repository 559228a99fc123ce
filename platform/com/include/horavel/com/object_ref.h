#pragma once
// ObjectRef: the caller's handle on an object reached through the binary interface, owning one
// reference, with late binding by member name.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "horavel/com/abi.h"
#include "horavel/com/error.h"

namespace horavel::com {

class Variant;

// A member found once by name, to be reached without it: good for the object it was found on
// (and the other objects of its class) as long as that object lives.
struct MemberId {
    int32_t value = -1;
};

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

    // Binding by id: a caller that calls a member often finds it once and skips the lookup of
    // its name on every call. An unknown name is 438, as a call by that name would be.
    Result<MemberId> Find(std::string_view name) const;
    Result<Variant> Get(MemberId member) const;
    Result<Variant> Call(MemberId member, std::span<Variant> args = {}) const;
    Result<Variant> Invoke(MemberId member, hv_invoke_kind kind, std::span<Variant> args) const;

  private:
    explicit ObjectRef(hv_object* object) : object_(object) {}
    hv_object* object_ = nullptr;
};

}  // namespace horavel::com
