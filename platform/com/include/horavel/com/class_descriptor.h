#pragma once
// ClassDescriptor: what late binding knows about a class -- its identity, its members in
// interface order with their parameters, and how to reach each one. Built once per class by
// ClassBuilder (class_builder.h); the dispatch rules live in Invoke.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "horavel/com/abi.h"
#include "horavel/com/variant.h"

namespace horavel::com {

class ObjectBase;

// Member names compare without regard to ASCII case; these let a table keyed by name be
// searched with the caller's text as it is, with nothing allocated per lookup.
struct CaseInsensitiveHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

struct ParamInfo {
    std::string name;
    VarType type = VarType::Variant;
    bool by_reference = false;  // the caller's variable receives what the member leaves
    bool optional = false;
    Variant default_value;  // of `type`; Missing for an optional Variant without a default
};

enum class MemberKind { kProperty, kMethod };

struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::kMethod;
    VarType type = VarType::Empty;  // property type, or method result (Empty: none)
    std::vector<ParamInfo> params;
    size_t required = 0;  // leading parameters that may not be left out
    bool writable = false;

    std::function<Variant(ObjectBase&)> get;
    std::function<void(ObjectBase&, const Variant&)> put;
    std::function<Variant(ObjectBase&, std::span<Variant>)> call;
};

class ClassDescriptor {
  public:
    const std::string& name() const { return name_; }
    const std::string& progid() const { return progid_; }
    const std::string& clsid() const { return clsid_; }
    bool creatable() const { return !progid_.empty(); }
    // The source named in errors the runtime raises for this class.
    const std::string& source() const { return progid_.empty() ? name_ : progid_; }

    const std::vector<MemberInfo>& members() const { return members_; }
    // The member of that name, compared without regard to case; nullptr when there is none.
    const MemberInfo* Find(std::string_view name) const;
    // The member's id: its place in interface order; -1 when there is none.
    int32_t IdOf(std::string_view name) const;

    // Late binding: the member's result, or an Exception with the error.
    //   get:  a property's value; a method is called.
    //   put:  a writable property takes args[0]; anything else is 450.
    //   call: a method; a property without arguments is read.
    // Unknown names raise 438; a wrong argument count 450; an omitted required argument 449;
    // arguments that do not convert 13 or 6.
    Variant Invoke(ObjectBase& self, std::string_view name, uint32_t kind,
                   std::span<Variant> args) const;
    // The same, the member given by its id; an unknown id raises 438.
    Variant InvokeMember(ObjectBase& self, int32_t id, uint32_t kind,
                         std::span<Variant> args) const;

    // A new object of the class (throws Exception when the class has no constructor).
    ObjectRef CreateInstance() const;

  protected:
    std::string name_;
    std::string progid_;
    std::string clsid_;
    std::vector<MemberInfo> members_;
    // name, in any case -> member
    std::unordered_map<std::string, size_t, CaseInsensitiveHash, CaseInsensitiveEqual> index_;
    std::function<ObjectRef()> create_;

  private:
    Variant Dispatch(ObjectBase& self, const MemberInfo* member, uint32_t kind,
                     std::span<Variant> args) const;
};

// ASCII lower case: member names and ProgIDs compare without regard to case.
std::string LowerCase(std::string_view text);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case, or "" when `text` is not a CLSID.
std::string NormalizeClsid(std::string_view text);

}  // namespace horavel::com
