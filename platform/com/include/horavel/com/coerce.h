#pragma once
// The conversions a late-bound caller relies on when a value of one type meets a parameter or
// property declared as another. All of them live here.
//
//   Empty       -> 0, "", False, day 0; not to an object or a byte array.
//   Boolean     True is -1 (255 as a Byte); text "True"/"False".
//   numbers     whole-number targets round half to even; a value outside the target's range
//               is Overflow (6); Currency keeps four decimals.
//   String      to a number: blanks around, sign, digits, ".", exponent; "True"/"False" to
//               Boolean; a date text to Date. Anything else is Type mismatch (13).
//   Date        to numbers as its serial; to String in the display form (text_forms.h).
//   Byte()      and objects convert only to themselves (Type mismatch otherwise).
//   Missing     stands for an omitted argument: Argument not optional (449).
//
// Errors carry no source: whoever converts on a caller's behalf names itself.

#include <string>
#include <type_traits>

#include "horavel/com/error.h"
#include "horavel/com/variant.h"

namespace horavel::com {

Result<bool> ToBoolean(const Variant& value);
Result<uint8_t> ToByte(const Variant& value);
Result<int16_t> ToInteger(const Variant& value);
Result<int32_t> ToLong(const Variant& value);
Result<Currency> ToCurrency(const Variant& value);
Result<Date> ToDate(const Variant& value);
Result<double> ToDouble(const Variant& value);
Result<std::string> ToString(const Variant& value);
Result<Bytes> ToBytes(const Variant& value);
Result<ObjectRef> ToObject(const Variant& value);

// The value converted to `type`; VarType::Variant returns it unchanged.
Result<Variant> ChangeType(const Variant& value, VarType type);

// The automation type that stands for a C++ type in a class declaration.
template <typename T>
struct VarTraits;

#define HORAVEL_COM_VAR_TRAITS(CppType, Type, Convert)                               \
    template <>                                                                      \
    struct VarTraits<CppType> {                                                      \
        static constexpr VarType kType = VarType::Type;                              \
        static Result<CppType> From(const Variant& value) { return Convert(value); } \
    };
HORAVEL_COM_VAR_TRAITS(bool, Boolean, ToBoolean)
HORAVEL_COM_VAR_TRAITS(uint8_t, Byte, ToByte)
HORAVEL_COM_VAR_TRAITS(int16_t, Integer, ToInteger)
HORAVEL_COM_VAR_TRAITS(int32_t, Long, ToLong)
HORAVEL_COM_VAR_TRAITS(Currency, Currency, ToCurrency)
HORAVEL_COM_VAR_TRAITS(Date, Date, ToDate)
HORAVEL_COM_VAR_TRAITS(double, Double, ToDouble)
HORAVEL_COM_VAR_TRAITS(std::string, String, ToString)
HORAVEL_COM_VAR_TRAITS(Bytes, Bytes, ToBytes)
HORAVEL_COM_VAR_TRAITS(ObjectRef, Object, ToObject)
#undef HORAVEL_COM_VAR_TRAITS

template <>
struct VarTraits<Variant> {
    static constexpr VarType kType = VarType::Variant;
    static Result<Variant> From(const Variant& value) { return value; }
};

}  // namespace horavel::com
