/*
 * Translates between JSON and com::Variant, and keeps the numbers by which the client names
 * objects. DecodeValue reads plain JSON by its type and hands each one-member object to
 * DecodeTagged; EncodeValue goes the other way. Both share an ObjectTable: encoding an object adds
 * it and yields its number, while decoding only looks numbers up. Request faults come from
 * Malformed with the host's source, and Bytes travel as base64.
 */
#include "value_codec.h"

#include <cmath>
#include <limits>

#include "horavel/com/text_forms.h"

namespace horavel::comhost {
namespace {

using com::Variant;

// The index of each character is its sextet value; Sextet below is the inverse mapping.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for any other character, '=' included, and DecodeBase64 rejects that outside padding.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A JSON integer within [low, high].
std::optional<int64_t> IntegerIn(const Json& json, int64_t low, int64_t high) {
    // nlohmann keeps non-negative parsed integers as unsigned, so they are compared as uint64_t;
    // reading 2^63 or more as int64_t would wrap negative. Every caller here passes a low of at
    // most 0, so only high is checked.
    if (json.is_number_unsigned()) {
        const uint64_t value = json.get<uint64_t>();
        if (value > static_cast<uint64_t>(high)) return std::nullopt;
        return static_cast<int64_t>(value);
    }
    // Floats fail here, so neither 1.5 nor 2.0 counts as a whole number for a tag.
    if (!json.is_number_integer()) return std::nullopt;
    const int64_t value = json.get<int64_t>();
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Tags must match exactly, case included. An unknown tag such as Long is refused, because plain
// integers already mean Long.
com::Result<Variant> DecodeTagged(const std::string& tag, const Json& body,
                                  const ObjectTable& objects) {
    if (tag == "Integer") {
        if (auto value = IntegerIn(body, INT16_MIN, INT16_MAX)) {
            return Variant(static_cast<int16_t>(*value));
        }
        return Malformed("Integer needs a whole number from -32768 to 32767");
    }
    if (tag == "Byte") {
        if (auto value = IntegerIn(body, 0, 255)) return Variant(static_cast<uint8_t>(*value));
        return Malformed("Byte needs a whole number from 0 to 255");
    }
    if (tag == "Currency") {
        if (body.is_string()) {
            if (auto value = com::ParseCurrency(body.get_ref<const std::string&>())) {
                return Variant(*value);
            }
        }
        return Malformed("Currency needs text such as \"1.5\" (at most four decimals)");
    }
    if (tag == "Double") {
        if (body.is_number()) return Variant(body.get<double>());
        return Malformed("Double needs a number");
    }
    if (tag == "Date") {
        if (body.is_string()) {
            if (auto value = com::ParseIsoDate(body.get_ref<const std::string&>())) {
                return Variant(*value);
            }
        }
        return Malformed("Date needs text \"yyyy-mm-ddThh:mm:ss\"");
    }
    if (tag == "Bytes") {
        if (body.is_string()) {
            if (auto value = DecodeBase64(body.get_ref<const std::string&>())) {
                return Variant(*value);
            }
        }
        return Malformed("Bytes needs base64 text");
    }
    if (tag == "object") {
        auto id = IntegerIn(body, 0, std::numeric_limits<int64_t>::max());
        if (!id) return Malformed("object needs an object number");
        // Number 0 stands for Nothing and needs no table entry.
        if (*id == 0) return Variant(com::ObjectRef());
        if (const com::ObjectRef* object = objects.Find(*id)) return Variant(*object);
        // A well-formed number that the client does not hold gives kObjectRequired, not a
        // malformed-request error.
        return com::StandardError(com::kObjectRequired, kHostSource);
    }
    return Malformed("unknown value type \"" + tag + "\"");
}

}  // namespace

com::Error Malformed(const std::string& why) {
    return com::Error{com::kInvalidProcedureCall, kHostSource, "Malformed request: " + why};
}

// Scans the held objects so that one object handed out twice keeps its first number; otherwise it
// takes next_id_, which only grows. Example: Add(A) gives 1, Add(B) gives 2, then after
// Release(1), Add(A) gives 3, not 1.
int64_t ObjectTable::Add(const com::ObjectRef& object) {
    for (const auto& [id, held] : objects_) {
        if (held == object) return id;
    }
    const int64_t id = next_id_++;
    objects_.emplace(id, object);
    return id;
}

const com::ObjectRef* ObjectTable::Find(int64_t id) const {
    auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : &found->second;
}

// True only if the number was held, so an unknown or already released number gives false.
bool ObjectTable::Release(int64_t id) {
    return objects_.erase(id) == 1;
}

void ObjectTable::Clear() {
    // Newest first, so that objects go in the reverse order of their making.
    while (!objects_.empty()) objects_.erase(std::prev(objects_.end()));
}

com::Result<Variant> DecodeValue(const Json& json, const ObjectTable& objects) {
    switch (json.type()) {
        case Json::value_t::null:
            return Variant();
        case Json::value_t::boolean:
            return Variant(json.get<bool>());
        case Json::value_t::string:
            return Variant(json.get_ref<const std::string&>());
        // Both integer kinds become Long. For example, 2147483648 arrives as unsigned, exceeds
        // INT32_MAX and is refused.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            if (auto value = IntegerIn(json, INT32_MIN, INT32_MAX)) {
                return Variant(static_cast<int32_t>(*value));
            }
            return Malformed("a plain integer is a Long, from -2147483648 to 2147483647");
        // Any fraction or exponent makes a Double, even 2.0.
        case Json::value_t::number_float:
            return Variant(json.get<double>());
        case Json::value_t::object:
            // The single member's key is the tag and its value is the body; {} and two-member
            // objects are refused.
            if (json.size() == 1)
                return DecodeTagged(json.begin().key(), json.begin().value(), objects);
            return Malformed("a typed value has exactly one member");
        // Arrays land here, so a value is never a list.
        default:
            return Malformed("a value cannot be a JSON array");
    }
}

// Missing encodes as null just as Empty does, so decoding it back gives Empty. Types not listed
// also give null.
Json EncodeValue(const Variant& value, ObjectTable& objects) {
    using com::VarType;
    switch (value.type()) {
        case VarType::Empty:
        case VarType::Missing:
            return nullptr;
        case VarType::Boolean:
            return value.boolean();
        case VarType::Long:
            return value.lng();
        case VarType::String:
            return std::string(value.string());
        case VarType::Integer:
            return Json{{"Integer", value.integer()}};
        case VarType::Byte:
            return Json{{"Byte", value.byte()}};
        case VarType::Currency:
            return Json{{"Currency", com::FormatCurrency(value.currency())}};
        case VarType::Double: {
            const double number = value.dbl();
            // JSON has no NaN or infinity, so those values are written as {"Double":null}.
            return Json{{"Double", std::isfinite(number) ? Json(number) : Json(nullptr)}};
        }
        case VarType::Date:
            return Json{{"Date", com::FormatIsoDate(value.date())}};
        case VarType::Bytes:
            return Json{{"Bytes", EncodeBase64(value.bytes())}};
        case VarType::Object: {
            com::ObjectRef object = value.object();
            // A live object is added to the table, or finds its existing number there; Nothing
            // encodes as 0 without touching the table.
            return Json{{"object", object ? objects.Add(object) : 0}};
        }
        default:
            return nullptr;
    }
}

// Each whole three-byte group becomes four characters, and a one- or two-byte tail is padded with
// =. Example: M and a are 0x4D and 0x61, so the group 0x4D6100 gives sextets 19, 22 and 4, which
// encode as TWE, followed by one =.
std::string EncodeBase64(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) text.push_back(kAlphabet[group >> shift & 63]);
    }
    if (i + 1 == bytes.size()) {
        const uint32_t group = bytes[i] << 16;
        text += {kAlphabet[group >> 18 & 63], kAlphabet[group >> 12 & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8;
        text += {kAlphabet[group >> 18 & 63], kAlphabet[group >> 12 & 63],
                 kAlphabet[group >> 6 & 63], '='};
    }
    return text;
}

// The length must be a multiple of four, and = may only end the last group, once or twice.
// Example: AAH/ gives sextets 0, 0, 7, 63, so the group is 0x0001FF and the bytes are 0, 1, 255.
std::optional<com::Bytes> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    com::Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // A single = must be the last character, so AA=A is refused.
        if (padding == 1 && text[i + 2] == '=') return std::nullopt;
        uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places count as 0. An = anywhere else reaches Sextet and fails.
            int value = k >= 4 - padding ? 0 : Sextet(text[i + k]);
            if (value < 0) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // Two padding characters leave one byte, one leaves two, and none leaves three.
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<uint8_t>(group >> 8 & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<uint8_t>(group & 0xFF));
    }
    return bytes;
}

}  // namespace horavel::comhost
