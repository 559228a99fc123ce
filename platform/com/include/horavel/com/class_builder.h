#pragma once
// Declaring a class for late binding.
//
//   class clsLedger final : public com::Dispatch<clsLedger> {
//   public:
//       static void Describe(com::ClassBuilder<clsLedger>& c) {
//           c.Creatable("Demo.clsLedger", "{5A0C6E43-8A0B-4E57-9C36-0D8A3C3F1A01}")
//               .Property("gstrErrMsg", &clsLedger::gstrErrMsg)
//               .Method("WriteRecord", &clsLedger::WriteRecord, {"strData", "lngUniqueID"})
//               .Method("CreateDatabase", &clsLedger::CreateDatabase,
//                       {"strDataDefinition", com::Param("usesKey", false)});
//       }
//       std::string gstrErrMsg;
//       int32_t WriteRecord(std::string& strData, com::Variant& lngUniqueID);
//       int32_t CreateDatabase(const std::string& strDataDefinition, bool usesKey);
//   };
//
// The C++ signature says the rest: a parameter's type (bool, uint8_t, int16_t, int32_t,
// Currency, Date, double, std::string, Bytes, ObjectRef or Variant) is its declared automation
// type, and a non-const reference makes it by reference, so the caller's variable receives
// what the member leaves in it. An argument that had to be converted comes back converted only
// when the member changed it. Members raise errors by throwing com::Exception.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "horavel/com/class_descriptor.h"
#include "horavel/com/coerce.h"
#include "horavel/com/object.h"

namespace horavel::com {

// A parameter's name, and for an optional one its default.
class Param {
  public:
    Param(const char* name) : name_(name) {}
    Param(const char* name, Variant default_value)
        : name_(name), default_(std::move(default_value)), optional_(true) {}
    // Optional without a default: a Variant parameter then receives Missing, any other the
    // empty value of its type.
    static Param Optional(const char* name) { return Param(name, Variant::Missing()); }

    const std::string& name() const { return name_; }
    const Variant& default_value() const { return default_; }
    bool optional() const { return optional_; }

  private:
    std::string name_;
    Variant default_;
    bool optional_ = false;
};

namespace detail {

[[noreturn]] void ThrowDeclarationError(const std::string& member, const std::string& problem);

template <typename T>
using Plain = std::remove_cvref_t<T>;

// Conversion errors are raised without a source; dispatch names the class.
template <typename V>
V Convert(const Variant& value) {
    auto converted = VarTraits<V>::From(value);
    if (!converted) throw Exception(converted.error());
    return std::move(converted).value();
}

template <typename T>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {};

template <typename R>
Variant ToVariant(R&& value) {
    if constexpr (IsRef<Plain<R>>::value) {
        return Variant(value.Share());
    } else if constexpr (std::is_same_v<Plain<R>, std::string>) {
        return Variant(std::string_view(value));
    } else {
        return Variant(std::forward<R>(value));
    }
}

// One argument on its way into a member and, by reference, back out.
template <typename A>
class Argument {
    using V = Plain<A>;
    static constexpr bool kByReference =
        std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

  public:
    Argument(std::span<Variant> args, size_t index, const ParamInfo& param)
        : passed_(index < args.size() && !args[index].IsMissing()) {
        if (!passed_) {
            if constexpr (std::is_same_v<V, Variant>) {
                value_ = param.default_value;
            } else {
                // Declared defaults were converted to the parameter's type when declared.
                value_ = param.default_value.IsMissing() ? V{} : Convert<V>(param.default_value);
            }
            return;
        }
        const Variant& given = args[index];
        converted_ = param.type != VarType::Variant && given.type() != param.type;
        if constexpr (std::is_same_v<V, Variant>) {
            value_ = given;
        } else {
            value_ = Convert<V>(given);
        }
        if (kByReference && converted_) original_ = value_;
    }

    V& value() { return value_; }

    void WriteBack(std::span<Variant> args, size_t index) {
        if constexpr (kByReference) {
            if (!passed_ || (converted_ && value_ == original_)) return;
            args[index] = ToVariant(std::move(value_));
        }
    }

  private:
    bool passed_;
    bool converted_ = false;
    V value_{};
    V original_{};
};

template <typename T, typename Fn, typename R, typename... A, size_t... I>
Variant CallMember(T& self, Fn fn, [[maybe_unused]] std::span<Variant> args,
                   [[maybe_unused]] const std::vector<ParamInfo>& params,
                   std::index_sequence<I...>) {
    // Braced initialisation converts the arguments left to right: the first bad one is named.
    std::tuple<Argument<A>...> arguments{Argument<A>(args, I, params[I])...};
    Variant result;
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<I>(arguments).value()...);
    } else {
        result = ToVariant((self.*fn)(std::get<I>(arguments).value()...));
    }
    (std::get<I>(arguments).WriteBack(args, I), ...);
    return result;
}

template <typename R>
constexpr VarType ResultType() {
    if constexpr (std::is_void_v<R>) {
        return VarType::Empty;
    } else if constexpr (requires { VarTraits<Plain<R>>::kType; }) {
        return VarTraits<Plain<R>>::kType;
    } else {
        return VarType::Object;  // Ref<U>
    }
}

}  // namespace detail

template <typename T>
class ClassBuilder : public ClassDescriptor {
  public:
    ClassBuilder() {
        if constexpr (std::is_default_constructible_v<T>) {
            create_ = [] { return MakeObject<T>().Share(); };
        }
    }

    // A class callers create by ProgID ("Library.clsName") and CLSID.
    ClassBuilder& Creatable(std::string progid, std::string clsid) {
        const std::string normalized = NormalizeClsid(clsid);
        if (normalized.empty()) detail::ThrowDeclarationError(progid, "CLSID " + clsid);
        const size_t point = progid.find('.');
        if (point == std::string::npos || point == 0 || point + 1 == progid.size()) {
            detail::ThrowDeclarationError(progid, "ProgID");
        }
        name_ = progid.substr(point + 1);
        progid_ = std::move(progid);
        clsid_ = normalized;
        return *this;
    }

    // A class whose objects only other objects hand out.
    ClassBuilder& Named(std::string name) {
        name_ = std::move(name);
        return *this;
    }

    // A readable and writable property held in a data member.
    template <typename M>
    ClassBuilder& Property(std::string name, M T::*field) {
        MemberInfo member = NewProperty(std::move(name), VarTraits<M>::kType);
        member.writable = true;
        member.get = [field](ObjectBase& self) {
            return detail::ToVariant(static_cast<const M&>(Self(self).*field));
        };
        member.put = [field](ObjectBase& self, const Variant& value) {
            Self(self).*field = detail::Convert<M>(value);
        };
        return Add(std::move(member));
    }

    // A property behind a getter and, unless it is read-only, a setter.
    template <typename M>
    ClassBuilder& Property(std::string name, M (T::*getter)() const) {
        MemberInfo member = NewProperty(std::move(name), VarTraits<detail::Plain<M>>::kType);
        member.get = [getter](ObjectBase& self) {
            return detail::ToVariant((Self(self).*getter)());
        };
        return Add(std::move(member));
    }
    template <typename M, typename S>
    ClassBuilder& Property(std::string name, M (T::*getter)() const, void (T::*setter)(S)) {
        using V = detail::Plain<S>;
        static_assert(std::is_same_v<detail::Plain<M>, V>, "getter and setter types differ");
        MemberInfo member = NewProperty(std::move(name), VarTraits<V>::kType);
        member.writable = true;
        member.get = [getter](ObjectBase& self) {
            return detail::ToVariant((Self(self).*getter)());
        };
        member.put = [setter](ObjectBase& self, const Variant& value) {
            (Self(self).*setter)(detail::Convert<V>(value));
        };
        return Add(std::move(member));
    }

    // A method; `params` name its parameters in order, optional ones with their defaults.
    template <typename R, typename... A>
    ClassBuilder& Method(std::string name, R (T::*fn)(A...),
                         std::initializer_list<Param> params = {}) {
        return AddMethod<R, A...>(std::move(name), fn, params);
    }
    template <typename R, typename... A>
    ClassBuilder& Method(std::string name, R (T::*fn)(A...) const,
                         std::initializer_list<Param> params = {}) {
        return AddMethod<R, A...>(std::move(name), fn, params);
    }

  private:
    static T& Self(ObjectBase& self) { return static_cast<T&>(self); }

    MemberInfo NewProperty(std::string name, VarType type) {
        MemberInfo member;
        member.name = std::move(name);
        member.kind = MemberKind::kProperty;
        member.type = type;
        return member;
    }

    template <typename R, typename... A, typename Fn>
    ClassBuilder& AddMethod(std::string name, Fn fn, std::initializer_list<Param> params) {
        MemberInfo member;
        member.name = std::move(name);
        member.kind = MemberKind::kMethod;
        member.type = detail::ResultType<R>();
        if (params.size() != sizeof...(A)) {
            detail::ThrowDeclarationError(member.name, "parameter names do not match the arity");
        }
        constexpr VarType types[] = {VarTraits<detail::Plain<A>>::kType..., VarType::Empty};
        constexpr bool by_reference[] = {
            (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)...,
            false};
        size_t i = 0;
        for (const Param& param : params) {
            ParamInfo info{param.name(), types[i], by_reference[i], param.optional(), {}};
            if (param.optional()) {
                info.default_value = param.default_value();
                if (!info.default_value.IsMissing() && types[i] != VarType::Variant) {
                    auto converted = ChangeType(info.default_value, types[i]);
                    if (!converted) {
                        detail::ThrowDeclarationError(member.name, "default of " + param.name());
                    }
                    info.default_value = converted.value();
                }
            } else {
                if (i != member.required) {
                    detail::ThrowDeclarationError(member.name,
                                                  param.name() + " follows an optional one");
                }
                ++member.required;
            }
            member.params.push_back(std::move(info));
            ++i;
        }
        member.call = [fn, params = member.params](ObjectBase& self, std::span<Variant> args) {
            return detail::CallMember<T, Fn, R, A...>(Self(self), fn, args, params,
                                                      std::index_sequence_for<A...>{});
        };
        return Add(std::move(member));
    }

    ClassBuilder& Add(MemberInfo member) {
        if (member.name.empty() || index_.contains(member.name)) {
            detail::ThrowDeclarationError(member.name, "duplicate or empty member name");
        }
        index_.emplace(member.name, members_.size());
        members_.push_back(std::move(member));
        return *this;
    }
};

// Base of a class implemented for late binding: T declares its members in a static
// Describe(ClassBuilder<T>&), called once.
template <typename T>
class Dispatch : public ObjectBase {
  public:
    static const ClassDescriptor& Descriptor() {
        static const ClassBuilder<T> descriptor = [] {
            ClassBuilder<T> builder;
            T::Describe(builder);
            return builder;
        }();
        return descriptor;
    }

  protected:
    Dispatch() : ObjectBase(Descriptor()) {}
};

}  // namespace horavel::com
