#pragma once
// Variant: one automation value, laid out as hv_variant so that arrays of Variants cross the
// binary interface as they are. Copying copies strings and byte arrays and adds a reference to
// an object; destruction frees them.

#include <compare>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "horavel/com/abi.h"
#include "horavel/com/object_ref.h"

namespace horavel::com {

enum class VarType : uint16_t {
    Empty = HV_VT_EMPTY,
    Integer = HV_VT_INTEGER,
    Long = HV_VT_LONG,
    Double = HV_VT_DOUBLE,
    Currency = HV_VT_CURRENCY,
    Date = HV_VT_DATE,
    String = HV_VT_STRING,
    Object = HV_VT_OBJECT,
    Missing = HV_VT_MISSING,
    Boolean = HV_VT_BOOLEAN,
    Byte = HV_VT_BYTE,
    Bytes = HV_VT_BYTES,
    // Not a value's type: a parameter or property declared As Variant takes any value as is.
    Variant = 0xFFFF,
};

// The type's name as a caller writes it ("Long", "String", ...).
const char* TypeName(VarType type);

// A fixed-point value with four decimal places: 1.5 is {15000}.
struct Currency {
    int64_t ticks = 0;
    static constexpr int64_t kScale = 10000;
    friend auto operator<=>(const Currency&, const Currency&) = default;
};

// An automation date: days since 1899-12-30 00:00:00; the fraction, taken without sign, is
// the time of day.
struct Date {
    double serial = 0;
    friend auto operator<=>(const Date&, const Date&) = default;
};

using Bytes = std::vector<uint8_t>;

class Variant {
  public:
    Variant() noexcept { value_.vt = HV_VT_EMPTY; }
    Variant(bool value) noexcept;
    Variant(uint8_t value) noexcept;
    Variant(int16_t value) noexcept;
    Variant(int32_t value) noexcept;
    Variant(Currency value) noexcept;
    Variant(Date value) noexcept;
    Variant(double value) noexcept;
    Variant(std::string_view text);
    Variant(const std::string& text) : Variant(std::string_view(text)) {}
    Variant(const char* text) : Variant(std::string_view(text)) {}
    Variant(std::span<const uint8_t> bytes);
    Variant(const Bytes& bytes) : Variant(std::span<const uint8_t>(bytes)) {}
    Variant(ObjectRef object) noexcept;
    // Other integer widths have no automation type of their own: say which one is meant.
    template <std::integral T>
    Variant(T) = delete;

    // An argument left out by the caller.
    static Variant Missing() noexcept;
    // Takes over a value the caller owns.
    static Variant Adopt(hv_variant value) noexcept;

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept : value_(other.value_) { other.value_.vt = HV_VT_EMPTY; }
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { Clear(); }

    void Clear() noexcept {
        // Values are made and dropped on every call: only those that own something go out of
        // line.
        if (value_.vt == HV_VT_STRING || value_.vt == HV_VT_BYTES || value_.vt == HV_VT_OBJECT) {
            Release();
        }
        value_.vt = HV_VT_EMPTY;
    }
    VarType type() const { return static_cast<VarType>(value_.vt); }
    bool IsEmpty() const { return value_.vt == HV_VT_EMPTY; }
    bool IsMissing() const { return value_.vt == HV_VT_MISSING; }

    // The value of the type the Variant holds; the type must match (see coerce.h otherwise).
    bool boolean() const;
    uint8_t byte() const;
    int16_t integer() const;
    int32_t lng() const;
    Currency currency() const;
    Date date() const;
    double dbl() const;
    std::string_view string() const;
    std::span<const uint8_t> bytes() const;
    ObjectRef object() const;
    hv_object* object_pointer() const;

    hv_variant* abi() { return &value_; }
    const hv_variant* abi() const { return &value_; }
    // Hands the value to the caller, leaving Empty behind.
    hv_variant Detach() noexcept;

    // Same type and same value; objects compare by identity, Doubles as numbers.
    friend bool operator==(const Variant& a, const Variant& b);

  private:
    // Frees what the value owns.
    void Release() noexcept;

    hv_variant value_;
};

static_assert(sizeof(Variant) == sizeof(hv_variant) && std::is_standard_layout_v<Variant>,
              "Variant arrays cross the binary interface as hv_variant arrays");

inline hv_variant* ToAbi(std::span<Variant> values) {
    return values.empty() ? nullptr : values.front().abi();
}
inline std::span<Variant> FromAbi(hv_variant* values, size_t count) {
    return {reinterpret_cast<Variant*>(values), count};
}

}  // namespace horavel::com
