// PvxToRecordBytes over arbitrary texts. Whatever it packs reads back unchanged: every field
// unpacks to the value its piece stood for (a text in the code page's characters, the HotSync
// empty date as the date its marker means), and the text it reads back as packs to the same
// record again -- unless a Double's 15-digit text form rounds, or a field's text holds the
// separator (a digit chosen as separator, a character the code page replaced), which shifts
// the later pieces as the format has always done.
#include <bit>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_schemas.h"
#include "horavel/codec/record_codec.h"
#include "horavel/codec/windows1252.h"

namespace {

using namespace horavel::codec;

void Require(bool holds) {
    if (!holds) std::abort();
}

// The value a field holds once packed: text keeps only what the code page can store.
FieldValue AsStored(const FieldValue& value, int32_t code, Flavour flavour) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return FieldValue(AnsiToUtf8(Utf8ToAnsi(*text)));
    }
    if (code == kFieldDate && flavour == Flavour::kHotSync && value == FieldValue(DateTime{0})) {
        return FieldValue(DecodeDateSeconds(kEmptyDateMarker));
    }
    return value;
}

bool SameValue(const FieldValue& a, const FieldValue& b) {
    const auto* x = std::get_if<double>(&a);
    const auto* y = std::get_if<double>(&b);
    if (x != nullptr && y != nullptr)
        return std::bit_cast<uint64_t>(*x) == std::bit_cast<uint64_t>(*y);
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const SchemaBlock schema = fuzz::PickSchema(data[0]);
    const Flavour flavour = fuzz::PickFlavour(data[0]);
    const uint8_t delimiter = data[1] == 0 ? kDefaultPvxDelimiter : data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto bytes = PvxToRecordBytes(text, schema, flavour, delimiter);
    if (!bytes.ok()) return 0;

    // The values the pieces stand for, converted one by one.
    const std::string separator = CharFromAnsiCode(delimiter);
    const auto pieces = SplitPvx(text, separator);
    Require(pieces.size() >= schema.fields.size());
    auto decoded = DecodeRecord(bytes.value(), schema, flavour);
    Require(decoded.ok() && decoded.value().size() == schema.fields.size());
    bool textExact = true;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const int32_t code = schema.fields[i].type;
        textExact &= code != kFieldDouble;
        auto value = FieldFromText(pieces[i], code, flavour);
        Require(value.ok());
        Require(SameValue(decoded.value()[i], AsStored(value.value(), code, flavour)));
    }

    auto back = RecordBytesToPvx(bytes.value(), schema, flavour, delimiter);
    Require(back.ok());
    if (textExact && SplitPvx(back.value(), separator).size() == schema.fields.size()) {
        auto again = PvxToRecordBytes(back.value(), schema, flavour, delimiter);
        Require(again.ok() && again.value() == bytes.value());
    }
    return 0;
}
