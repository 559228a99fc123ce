/*
 * Runs automation calls against a class's declared members. Invoke finds a member by name and
 * InvokeMember by numeric id. Both hand the member to Dispatch, which checks the call kind and the
 * arguments and then runs the member's getter, setter or call function. Errors travel as Exception
 * with a standard error number, and any error leaving Dispatch without a source gets the class's
 * source. The file also holds ASCII case folding, a matching hash and equality that ignore case,
 * and NormalizeClsid.
 */
#include "horavel/com/class_descriptor.h"

#include <cstring>
#include <stdexcept>

#include "horavel/com/class_builder.h"
#include "horavel/com/object.h"

namespace horavel::com {
namespace {

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

[[noreturn]] void Raise(int32_t number) {
    throw Exception(StandardError(number));
}

// The argument count must lie between the required and the declared counts, and none of the first
// `required` arguments may be Missing. Optional arguments may be Missing or left off.
Variant CallMethod(const MemberInfo& member, ObjectBase& self, std::span<Variant> args) {
    if (args.size() > member.params.size() || args.size() < member.required) {
        Raise(kWrongArgumentCount);
    }
    for (size_t i = 0; i < member.required; ++i) {
        if (args[i].IsMissing()) Raise(kArgumentNotOptional);
    }
    return member.call(self, args);
}

}  // namespace

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = FoldCase(c);
    return lower;
}

// Upper-cases the hex digits of a braced 8-4-4-4-12 CLSID. A wrong length, a misplaced brace or
// dash, or a non-hex digit gives an empty string.
std::string NormalizeClsid(std::string_view text) {
    static constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != kShape.size()) return {};
    std::string normalized(text);
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'x') {
            if (!IsHex(text[i])) return {};
            if (text[i] >= 'a' && text[i] <= 'f') normalized[i] = char(text[i] - 'a' + 'A');
        } else if (text[i] != kShape[i]) {
            return {};
        }
    }
    return normalized;
}

// Names that CaseInsensitiveEqual treats as equal differ only in bit 0x20 of their letters, so
// setting that bit in every byte makes them hash alike. It also merges a few non-letters, which
// only adds collisions. Seeding with the length keeps the zero padding of a short last word from
// matching real zero bytes.
size_t CaseInsensitiveHash::operator()(std::string_view text) const noexcept {
    // An ASCII letter differs from its other case only in bit 0x20: with that bit set in every
    // byte, names that differ only in case hash alike. Eight bytes at a time.
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    uint64_t hash = text.size();
    auto mix = [&hash](uint64_t word) {
        hash = (hash ^ (word | kCaseBits)) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    for (; text.size() >= 8; text.remove_prefix(8)) {
        uint64_t word;
        std::memcpy(&word, text.data(), 8);
        mix(word);
    }
    if (!text.empty()) {
        uint64_t word = 0;
        std::memcpy(&word, text.data(), text.size());
        mix(word);
    }
    return static_cast<size_t>(hash);
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // callers mostly spell a name as it was declared
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

const MemberInfo* ClassDescriptor::Find(std::string_view name) const {
    const int32_t id = IdOf(name);
    return id < 0 ? nullptr : &members_[static_cast<size_t>(id)];
}

int32_t ClassDescriptor::IdOf(std::string_view name) const {
    auto found = index_.find(name);
    return found == index_.end() ? -1 : static_cast<int32_t>(found->second);
}

Variant ClassDescriptor::Invoke(ObjectBase& self, std::string_view name, uint32_t kind,
                                std::span<Variant> args) const {
    return Dispatch(self, Find(name), kind, args);
}

Variant ClassDescriptor::InvokeMember(ObjectBase& self, int32_t id, uint32_t kind,
                                      std::span<Variant> args) const {
    // An id out of range, including the -1 that IdOf returns, is treated as an unknown member
    // rather than used as an index.
    const bool known = id >= 0 && static_cast<size_t>(id) < members_.size();
    return Dispatch(self, known ? &members_[static_cast<size_t>(id)] : nullptr, kind, args);
}

// A get or a plain call reads a property, which then takes no arguments, and calls a method with
// any arguments. A put needs a writable property and exactly one non-Missing value, and every
// refusal of a put, even on a method, is reported as wrong argument count. Any other kind is an
// invalid procedure call.
Variant ClassDescriptor::Dispatch(ObjectBase& self, const MemberInfo* member, uint32_t kind,
                                  std::span<Variant> args) const {
    try {
        if (!member) Raise(kMemberNotFound);
        const bool property = member->kind == MemberKind::kProperty;
        switch (kind) {
            case HV_INVOKE_GET:
                if (!property) return CallMethod(*member, self, args);
                if (!args.empty()) Raise(kWrongArgumentCount);
                return member->get(self);
            case HV_INVOKE_PUT:
                if (!property || !member->writable || args.size() != 1) {
                    Raise(kWrongArgumentCount);
                }
                if (args[0].IsMissing()) Raise(kArgumentNotOptional);
                member->put(self, args[0]);
                return Variant();
            case HV_INVOKE_CALL:
                if (!property) return CallMethod(*member, self, args);
                if (!args.empty()) Raise(kWrongArgumentCount);
                return member->get(self);
            default:
                Raise(kInvalidProcedureCall);
        }
    } catch (Exception& raised) {
        // An error that already names a source passes through unchanged.
        if (!raised.error().source.empty()) throw;
        Error named = raised.error();
        named.source = source();
        throw Exception(std::move(named));
    }
}

ObjectRef ClassDescriptor::CreateInstance() const {
    if (!create_) throw Exception(StandardError(kCannotCreateObject, source()));
    return create_();
}

namespace detail {

// Declaration mistakes throw std::logic_error rather than Exception, so Dispatch neither catches
// them nor stamps a source on them.
void ThrowDeclarationError(const std::string& member, const std::string& problem) {
    throw std::logic_error("class declaration, " + member + ": " + problem);
}

}  // namespace detail
}  // namespace horavel::com
