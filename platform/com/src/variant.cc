/*
 * Implements Variant, a C++ owner of an hv_variant: a tag vt plus a union whose string and byte
 * array parts point to malloc'd memory and whose object part holds a counted interface pointer.
 * Constructors fill the union and set the tag. Copying duplicates buffers or adds a reference
 * through CopyInto, and Release frees or releases according to the tag. Adopt and Detach pass
 * ownership in and out of the raw struct without copying. Typed getters assert the tag, and
 * operator== compares tags first, then the values of that type.
 */
#include "horavel/com/variant.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace horavel::com {
namespace {

// Strings and byte arrays are malloc'd, as the binary interface requires; a string keeps a
// NUL after its last byte so that C callers may read it as a C string.
char* CopyText(const char* data, size_t size) {
    // One byte beyond size holds the NUL; size 0 still gets a one-byte buffer holding only the
    // NUL, and data is not read then.
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (!copy) throw std::bad_alloc();
    if (size) std::memcpy(copy, data, size);
    copy[size] = '\0';
    return copy;
}

uint8_t* CopyBytes(const uint8_t* data, size_t size) {
    // Size 0 still asks for one byte, so a null return can only mean allocation failed and not an
    // allowed malloc(0) result.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!copy) throw std::bad_alloc();
    if (size) std::memcpy(copy, data, size);
    return copy;
}

// Starts from a bitwise copy, then replaces the owned parts: strings and byte arrays get fresh
// buffers of the same size, and a non-null object gets one more reference, so target and source
// can be released independently.
void CopyInto(hv_variant& target, const hv_variant& source) {
    target = source;
    switch (source.vt) {
        case HV_VT_STRING:
            target.u.text.data = CopyText(source.u.text.data, source.u.text.size);
            break;
        case HV_VT_BYTES:
            target.u.bytes.data = CopyBytes(source.u.bytes.data, source.u.bytes.size);
            break;
        case HV_VT_OBJECT:
            if (source.u.object) source.u.object->vtbl->add_ref(source.u.object);
            break;
        default:
            break;
    }
}

}  // namespace

// Bytes is reported as "Byte()"; a value outside the enumerators falls through the switch to
// "Unknown".
const char* TypeName(VarType type) {
    switch (type) {
        case VarType::Empty:
            return "Empty";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Double:
            return "Double";
        case VarType::Currency:
            return "Currency";
        case VarType::Date:
            return "Date";
        case VarType::String:
            return "String";
        case VarType::Object:
            return "Object";
        case VarType::Missing:
            return "Missing";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Byte:
            return "Byte";
        case VarType::Bytes:
            return "Byte()";
        case VarType::Variant:
            return "Variant";
    }
    return "Unknown";
}

Variant::Variant(bool value) noexcept {
    value_.vt = HV_VT_BOOLEAN;
    // True is stored as -1, all bits set; the coercion tests rely on this when True becomes Long
    // -1 or Byte 255.
    value_.u.boolean = value ? -1 : 0;
}
Variant::Variant(uint8_t value) noexcept {
    value_.vt = HV_VT_BYTE;
    value_.u.byte = value;
}
Variant::Variant(int16_t value) noexcept {
    value_.vt = HV_VT_INTEGER;
    value_.u.integer = value;
}
Variant::Variant(int32_t value) noexcept {
    value_.vt = HV_VT_LONG;
    value_.u.lng = value;
}
Variant::Variant(Currency value) noexcept {
    value_.vt = HV_VT_CURRENCY;
    value_.u.currency = value.ticks;
}
Variant::Variant(Date value) noexcept {
    value_.vt = HV_VT_DATE;
    value_.u.date = value.serial;
}
Variant::Variant(double value) noexcept {
    value_.vt = HV_VT_DOUBLE;
    value_.u.dbl = value;
}
Variant::Variant(std::string_view text) {
    // The tag is set only after the copy succeeds; the stored size excludes the trailing NUL.
    value_.u.text.data = CopyText(text.data(), text.size());
    value_.u.text.size = text.size();
    value_.vt = HV_VT_STRING;
}
Variant::Variant(std::span<const uint8_t> bytes) {
    value_.u.bytes.data = CopyBytes(bytes.data(), bytes.size());
    value_.u.bytes.size = bytes.size();
    value_.vt = HV_VT_BYTES;
}
Variant::Variant(ObjectRef object) noexcept {
    value_.vt = HV_VT_OBJECT;
    // The pointer moves out of the ObjectRef into the union and is dropped later by Release; a
    // null pointer is allowed.
    value_.u.object = object.Detach();
}

Variant Variant::Missing() noexcept {
    Variant missing;
    // Missing is distinct from Empty: it marks an omitted optional argument, and converting it
    // gives kArgumentNotOptional.
    missing.value_.vt = HV_VT_MISSING;
    return missing;
}

Variant Variant::Adopt(hv_variant value) noexcept {
    Variant adopted;
    // Takes over whatever value owns, without copying or adding a reference, so the caller must
    // not free it afterwards.
    adopted.value_ = value;
    return adopted;
}

Variant::Variant(const Variant& other) {
    value_.vt = HV_VT_EMPTY;
    CopyInto(value_, other.value_);
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // Builds the copy in a local first, so if an allocation throws, this variant keeps its old
        // value; only then is the old value cleared.
        hv_variant copy;
        CopyInto(copy, other.value_);
        Clear();
        value_ = copy;
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        Clear();
        // Takes other's buffer or reference as it is, then tags other Empty so its own release
        // frees nothing a second time.
        value_ = other.value_;
        other.value_.vt = HV_VT_EMPTY;
    }
    return *this;
}

void Variant::Release() noexcept {
    // Numeric, Empty and Missing values own nothing. The tag itself is not reset here.
    switch (value_.vt) {
        case HV_VT_STRING:
            std::free(value_.u.text.data);
            break;
        case HV_VT_BYTES:
            std::free(value_.u.bytes.data);
            break;
        case HV_VT_OBJECT:
            if (value_.u.object) value_.u.object->vtbl->release(value_.u.object);
            break;
        default:
            break;
    }
}

hv_variant Variant::Detach() noexcept {
    // Hands the raw value and its ownership to the caller and leaves this variant Empty, the
    // reverse of Adopt.
    hv_variant value = value_;
    value_.vt = HV_VT_EMPTY;
    return value;
}

bool Variant::boolean() const {
    assert(value_.vt == HV_VT_BOOLEAN);
    // Any nonzero value counts as true, so an adopted value holding 1 reads the same as -1.
    return value_.u.boolean != 0;
}
uint8_t Variant::byte() const {
    assert(value_.vt == HV_VT_BYTE);
    return value_.u.byte;
}
int16_t Variant::integer() const {
    assert(value_.vt == HV_VT_INTEGER);
    return value_.u.integer;
}
int32_t Variant::lng() const {
    assert(value_.vt == HV_VT_LONG);
    return value_.u.lng;
}
Currency Variant::currency() const {
    assert(value_.vt == HV_VT_CURRENCY);
    return Currency{value_.u.currency};
}
Date Variant::date() const {
    assert(value_.vt == HV_VT_DATE);
    return Date{value_.u.date};
}
double Variant::dbl() const {
    assert(value_.vt == HV_VT_DOUBLE);
    return value_.u.dbl;
}
std::string_view Variant::string() const {
    assert(value_.vt == HV_VT_STRING);
    return {value_.u.text.data, value_.u.text.size};
}
std::span<const uint8_t> Variant::bytes() const {
    assert(value_.vt == HV_VT_BYTES);
    return {value_.u.bytes.data, value_.u.bytes.size};
}
ObjectRef Variant::object() const {
    // Goes through object_pointer, so the same tag assert applies before the pointer is passed to
    // ObjectRef::Share.
    return ObjectRef::Share(object_pointer());
}
hv_object* Variant::object_pointer() const {
    assert(value_.vt == HV_VT_OBJECT);
    return value_.u.object;
}

bool operator==(const Variant& a, const Variant& b) {
    // Different tags never compare equal, so Long 1 differs from Integer 1; tests must build
    // expected values of the exact type.
    if (a.value_.vt != b.value_.vt) return false;
    const auto& x = a.value_.u;
    const auto& y = b.value_.u;
    switch (a.value_.vt) {
        case HV_VT_EMPTY:
        case HV_VT_MISSING:
            return true;
        case HV_VT_BOOLEAN:
            // Compares truth rather than bits, matching boolean().
            return (x.boolean != 0) == (y.boolean != 0);
        case HV_VT_BYTE:
            return x.byte == y.byte;
        case HV_VT_INTEGER:
            return x.integer == y.integer;
        case HV_VT_LONG:
            return x.lng == y.lng;
        case HV_VT_CURRENCY:
            return x.currency == y.currency;
        case HV_VT_DATE:
            return x.date == y.date;
        case HV_VT_DOUBLE:
            // A plain double comparison: a NaN never equals itself, and 0.0 equals -0.0.
            return x.dbl == y.dbl;
        case HV_VT_STRING:
            return a.string() == b.string();
        case HV_VT_BYTES:
            // Sizes are compared first; two empty arrays are equal without their pointers being
            // read.
            return x.bytes.size == y.bytes.size &&
                   (x.bytes.size == 0 ||
                    std::memcmp(x.bytes.data, y.bytes.data, x.bytes.size) == 0);
        case HV_VT_OBJECT:
            // Objects compare by identity, so two distinct objects with equal state differ.
            return x.object == y.object;
        default:
            // A tag with no case here compares unequal even to the same tag.
            return false;
    }
}

}  // namespace horavel::com
