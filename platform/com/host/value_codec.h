#pragma once
// Values as comhost writes them in JSON:
//   string = String, true/false = Boolean, integer = Long, null = Empty,
//   {"Integer":2}, {"Byte":138}, {"Currency":"1.5"}, {"Double":1.5},
//   {"Date":"2000-01-01T00:00:00"}, {"Bytes":"<base64>"}, {"object":N} (0 = Nothing).
// A plain JSON number with a fraction or exponent is read as a Double.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "horavel/com/error.h"
#include "horavel/com/variant.h"

namespace horavel::comhost {

using Json = nlohmann::ordered_json;

// The objects a client holds, by the numbers it knows them by. The same object handed out
// twice keeps its number; numbers are never reused.
class ObjectTable {
  public:
    int64_t Add(const com::ObjectRef& object);
    const com::ObjectRef* Find(int64_t id) const;
    bool Release(int64_t id);
    void Clear();
    size_t size() const { return objects_.size(); }

  private:
    std::map<int64_t, com::ObjectRef> objects_;
    int64_t next_id_ = 1;
};

com::Result<com::Variant> DecodeValue(const Json& json, const ObjectTable& objects);
Json EncodeValue(const com::Variant& value, ObjectTable& objects);

std::string EncodeBase64(std::span<const uint8_t> bytes);
// Strict: the standard alphabet, padded, nothing else.
std::optional<com::Bytes> DecodeBase64(std::string_view text);

// Errors of the host itself carry this source.
inline constexpr const char* kHostSource = "comhost";
com::Error Malformed(const std::string& why);

}  // namespace horavel::comhost
