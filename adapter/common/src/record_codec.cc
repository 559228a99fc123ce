/*
 * Converts records between typed field values, the packed bytes written and read by the field
 * codec, and delimited text. EncodeRecord sizes the whole record first and then writes each field
 * in schema order. DecodeRecordInto and AppendRecordText walk the bytes in that same order with
 * one shared position, so a field read with the wrong type shifts every field after it. Each path
 * checks a field's code against the flavour before touching its bytes: Boolean passes only in
 * HotSync, and Byte and Float never pass. The PVX pair splits on, or joins with, one delimiter and
 * converts each field through its text form.
 */
#include "horavel/codec/record_codec.h"

#include "horavel/codec/errors.h"
#include "horavel/codec/text_forms.h"
#include "horavel/codec/windows1252.h"

namespace horavel::codec {
namespace {

template <typename T>
Result<FieldValue> AsField(Result<T> parsed) {
    if (!parsed) return parsed.error();
    return FieldValue(std::move(parsed).value());
}

// The value held when it is of the field's type, else type mismatch.
template <typename T>
Result<T> Expect(const FieldValue& value) {
    if (const T* held = std::get_if<T>(&value)) return *held;
    return errors::TypeMismatch();
}

// Writes one value at pos and advances pos past it; the variant must hold exactly the type the
// code names, or the result is type mismatch.
Status EncodeField(Bytes& bytes, size_t& pos, const FieldValue& value, int32_t code,
                   Flavour flavour) {
    switch (code) {
        case kFieldInteger: {
            auto v = Expect<int16_t>(value);
            return v ? WriteInteger(bytes, pos, v.value()) : Status(v.error());
        }
        case kFieldLong: {
            auto v = Expect<int32_t>(value);
            return v ? WriteLong(bytes, pos, v.value()) : Status(v.error());
        }
        case kFieldString: {
            auto v = Expect<std::string>(value);
            return v ? WriteString(bytes, pos, v.value()) : Status(v.error());
        }
        case kFieldBoolean: {
            auto v = Expect<bool>(value);
            return v ? WriteBoolean(bytes, pos, v.value()) : Status(v.error());
        }
        case kFieldDate: {
            auto v = Expect<DateTime>(value);
            if (!v) return v.error();
            // The HotSync flavour's empty date is the one value before 1904 a record holds.
            if (flavour == Flavour::kHotSync && v.value() == DateTime{0}) {
                // The marker goes out as a raw 32-bit count, so it skips the range check in
                // WriteDate that refuses any date before 1904.
                return WriteLong(bytes, pos, static_cast<int32_t>(kEmptyDateMarker));
            }
            return WriteDate(bytes, pos, v.value());
        }
        case kFieldDouble: {
            auto v = Expect<double>(value);
            return v ? WriteDouble(bytes, pos, v.value()) : Status(v.error());
        }
        case kFieldCurrency: {
            auto v = Expect<Currency>(value);
            return v ? WriteCurrency(bytes, pos, v.value()) : Status(v.error());
        }
        default:
            return errors::UnknownFieldType();
    }
}

// Appends the text of a value held as T; false when the value holds another type.
template <typename T, typename Append>
bool AppendHeld(const FieldValue& value, Append append) {
    const T* held = std::get_if<T>(&value);
    if (held) append(*held);
    return held != nullptr;
}

// Reads one field of the code's type into `value`; a text reuses the storage of a text there.
Status DecodeFieldInto(ByteView bytes, size_t& pos, int32_t code, FieldValue& value) {
    // On a failed read, value keeps its old content.
    auto assign = [&](auto read) -> Status {
        if (!read.ok()) return read.error();
        value = std::move(read).value();
        return Status::Ok();
    };
    switch (code) {
        case kFieldInteger:
            return assign(ReadInteger(bytes, pos));
        case kFieldLong:
            return assign(ReadLong(bytes, pos));
        case kFieldString: {
            auto* text = std::get_if<std::string>(&value);
            // ReadStringInto clears the string before filling it, so the text of the previous
            // record never survives, yet its capacity is reused.
            if (text == nullptr) text = &value.emplace<std::string>();
            return ReadStringInto(bytes, pos, *text);
        }
        case kFieldBoolean:
            return assign(ReadBoolean(bytes, pos));
        case kFieldDate:
            return assign(ReadDate(bytes, pos));
        case kFieldDouble:
            return assign(ReadDouble(bytes, pos));
        case kFieldCurrency:
            return assign(ReadCurrency(bytes, pos));
        default:
            return errors::UnknownFieldType();
    }
}

// Bytes a value takes in the record: strings their ANSI length and terminator.
size_t EncodedSize(const FieldValue& value, int32_t code) {
    if (code == kFieldString) {
        if (const auto* text = std::get_if<std::string>(&value))
            return Utf8ToAnsi(*text).size() + 1;
    }
    return static_cast<size_t>(EncodedFieldSize(code));
}

}  // namespace

// n is signed, so a negative number is refused before the cast that compares it with the field
// count.
Result<int32_t> GetFieldType(const SchemaBlock* schema, int32_t n) {
    if (schema == nullptr) return errors::DatabaseNotAssigned();
    if (n < 0 || static_cast<size_t>(n) >= schema->fields.size())
        return errors::FieldNumberOutOfRange();
    return schema->fields[n].type;
}

namespace {

// The test alone, for the per-record paths; CheckConvertible says why not.
bool IsConvertible(int32_t code, Flavour flavour) {
    switch (code) {
        case kFieldInteger:
        case kFieldLong:
        case kFieldString:
        case kFieldDate:
        case kFieldDouble:
        case kFieldCurrency:
            return true;
        case kFieldBoolean:
            return flavour == Flavour::kHotSync;
        default:
            return false;
    }
}

}  // namespace

// Boolean in the Desktop flavour, Byte and Float are known codes but are refused as unsupported;
// any other failing code is unknown.
Status CheckConvertible(int32_t code, Flavour flavour) {
    if (IsConvertible(code, flavour)) return Status::Ok();
    switch (code) {
        case kFieldBoolean:
        case kFieldByte:
        case kFieldFloat:
            return errors::UnsupportedFieldType();
        default:
            return errors::UnknownFieldType();
    }
}

Result<Bytes> EncodeRecord(std::span<const FieldValue> values, const SchemaBlock& schema,
                           Flavour flavour) {
    // More values than fields are allowed, and the extras are ignored; fewer values are refused.
    if (values.size() < schema.fields.size()) return errors::SubscriptOutOfRange();
    // The first pass checks every code and sums sizes, so the buffer is allocated once at its
    // final size before any write; for an Integer and the string "ab" that is 2 + 3 = 5 bytes.
    size_t total = 0;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const int32_t code = schema.fields[i].type;
        if (auto ok = CheckConvertible(code, flavour); !ok) return ok.error();
        total += EncodedSize(values[i], code);
    }
    Bytes bytes(total, 0);
    size_t pos = 0;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        if (auto ok = EncodeField(bytes, pos, values[i], schema.fields[i].type, flavour); !ok)
            return ok.error();
    }
    return bytes;
}

Result<std::vector<FieldValue>> DecodeRecord(ByteView record, const SchemaBlock& schema,
                                             Flavour flavour) {
    std::vector<FieldValue> values;
    if (auto ok = DecodeRecordInto(record, schema, flavour, values); !ok) return ok.error();
    return values;
}

// values is resized, not cleared, so entries kept from the last call lend their string storage; on
// an error the vector holds a mix of new and old values. Bytes left after the last field are not
// checked.
Status DecodeRecordInto(ByteView record, const SchemaBlock& schema, Flavour flavour,
                        std::vector<FieldValue>& values) {
    values.resize(schema.fields.size());
    size_t pos = 0;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const int32_t code = schema.fields[i].type;
        // IsConvertible is the cheap test; CheckConvertible runs only to pick the error.
        if (!IsConvertible(code, flavour)) return CheckConvertible(code, flavour);
        if (auto ok = DecodeFieldInto(record, pos, code, values[i]); !ok) return ok.error();
    }
    return Status::Ok();
}

// In HotSync an empty text gives a zero currency or the zero date, which EncodeField writes as the
// empty-date marker. Boolean is reached only in HotSync, because of the check above: exactly "Y"
// is true, so "y" is false, and a numeric text is true unless it is exactly "0".
Result<FieldValue> FieldFromText(std::string_view text, int32_t code, Flavour flavour) {
    if (auto ok = CheckConvertible(code, flavour); !ok) return ok.error();
    const bool hotSync = flavour == Flavour::kHotSync;
    switch (code) {
        case kFieldCurrency:
            if (hotSync && text.empty()) return FieldValue(Currency{0});
            return AsField(ParseCurrency(text));
        case kFieldDate:
            if (hotSync && text.empty()) return FieldValue(DateTime{0});
            return AsField(ParseDate(text));
        case kFieldDouble:
            return AsField(ParseDouble(text));
        case kFieldInteger:
            return AsField(ParseInteger(text));
        case kFieldLong:
            return AsField(ParseLong(text));
        case kFieldString:
            return FieldValue(std::string(text));
        case kFieldBoolean:
            return FieldValue(text == "Y" || (IsNumeric(text) && text != "0"));
        default:
            return errors::UnknownFieldType();
    }
}

namespace {

// AppendFieldText for a code already checked convertible in the flavour.
Status AppendCheckedFieldText(const FieldValue& value, int32_t code, std::string& out) {
    // Each case appends only when the value holds that code's type; otherwise out is left as it
    // was and the result is type mismatch.
    bool appended = false;
    switch (code) {
        case kFieldCurrency:
            appended = AppendHeld<Currency>(value, [&](Currency v) { AppendCurrency(v, out); });
            break;
        case kFieldDate:
            appended = AppendHeld<DateTime>(value, [&](DateTime v) { AppendDate(v, out); });
            break;
        case kFieldDouble:
            appended = AppendHeld<double>(value, [&](double v) { out += FormatDouble(v); });
            break;
        case kFieldInteger:
            appended = AppendHeld<int16_t>(value, [&](int16_t v) { out += FormatInteger(v); });
            break;
        case kFieldLong:
            appended = AppendHeld<int32_t>(value, [&](int32_t v) { out += FormatInteger(v); });
            break;
        case kFieldString:
            appended = AppendHeld<std::string>(value, [&](const std::string& v) { out += v; });
            break;
        case kFieldBoolean:
            // Y and N are the text forms of a boolean; on the way back, FieldFromText reads "Y" as
            // true.
            appended = AppendHeld<bool>(value, [&](bool v) { out += v ? 'Y' : 'N'; });
            break;
        default:
            return errors::UnknownFieldType();
    }
    return appended ? Status::Ok() : Status(errors::TypeMismatch());
}

}  // namespace

Status AppendFieldText(const FieldValue& value, int32_t code, Flavour flavour, std::string& out) {
    if (auto ok = CheckConvertible(code, flavour); !ok) return ok;
    return AppendCheckedFieldText(value, code, out);
}

Result<std::string> FieldToText(const FieldValue& value, int32_t code, Flavour flavour) {
    std::string text;
    if (auto ok = AppendFieldText(value, code, flavour, text); !ok) return ok.error();
    return text;
}

// Each separator ends one piece, so n separators give n + 1 pieces: "a||b" split on "|" gives "a",
// "" and "b", and an empty text gives a single empty piece.
std::vector<std::string_view> SplitPvx(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Extra pieces beyond the schema's fields are ignored, and too few are refused. Every text is
// parsed before anything is encoded, so a bad field fails before any bytes exist.
Result<Bytes> PvxToRecordBytes(std::string_view strData, const SchemaBlock& schema, Flavour flavour,
                               uint8_t delimiter) {
    const std::string separator = CharFromAnsiCode(delimiter);
    const auto pieces = SplitPvx(strData, separator);
    std::vector<FieldValue> values;
    values.reserve(schema.fields.size());
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        if (i >= pieces.size()) return errors::SubscriptOutOfRange();
        auto value = FieldFromText(pieces[i], schema.fields[i].type, flavour);
        if (!value) return value.error();
        values.push_back(std::move(value).value());
    }
    return EncodeRecord(values, schema, flavour);
}

// Fields vary in length, so a field left out of the form is still decoded to move pos past it. Its
// separator is still written, which keeps the columns in line with the schema. A single FieldValue
// is reused for every field, and on an error out keeps the text already appended.
Status AppendRecordText(ByteView record, const SchemaBlock& schema, Flavour flavour,
                        const TextForm& form, std::string& out) {
    FieldValue value;
    size_t pos = 0;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const int32_t code = schema.fields[i].type;
        if (!IsConvertible(code, flavour)) return CheckConvertible(code, flavour);
        if (i > 0) out += form.separator;
        // A shown String field skips the FieldValue: AppendString converts the ANSI bytes and
        // appends them to out directly.
        if (code == kFieldString && form.Shows(code)) {
            // Straight from the record into the text, with nothing in between.
            if (auto ok = AppendString(record, pos, out); !ok) return ok;
            continue;
        }
        if (auto ok = DecodeFieldInto(record, pos, code, value); !ok) return ok;
        if (form.Shows(code)) {
            if (auto ok = AppendCheckedFieldText(value, code, out); !ok) return ok;
        }
    }
    return Status::Ok();
}

Result<std::string> RecordBytesToPvx(ByteView record, const SchemaBlock& schema, Flavour flavour,
                                     uint8_t delimiter) {
    const std::string separator = CharFromAnsiCode(delimiter);
    std::string text;
    if (auto ok = AppendRecordText(record, schema, flavour, {separator}, text); !ok)
        return ok.error();
    return text;
}

}  // namespace horavel::codec
