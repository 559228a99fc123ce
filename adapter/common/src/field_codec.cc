#include "horavel/codec/field_codec.h"

#include <bit>
#include <cstring>

#include "horavel/codec/errors.h"
#include "horavel/codec/windows1252.h"

namespace horavel::codec {
namespace {

constexpr int64_t kSeconds1904 = kEpoch1904Serial * DateTime::kSecondsPerDay;
constexpr int64_t kSeconds1972 = kSplit1972Serial * DateTime::kSecondsPerDay;

bool Fits(size_t size, size_t pos, size_t n) {
    return pos <= size && n <= size - pos;
}

template <typename Unsigned>
Result<Unsigned> ReadBigEndian(ByteView bytes, size_t& pos) {
    if (!Fits(bytes.size(), pos, sizeof(Unsigned))) return errors::SubscriptOutOfRange();
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(Unsigned); ++i) value = (value << 8) | bytes[pos + i];
    pos += sizeof(Unsigned);
    return value;
}

template <typename Unsigned>
Status WriteBigEndian(Bytes& bytes, size_t& pos, Unsigned value) {
    if (!Fits(bytes.size(), pos, sizeof(Unsigned))) return errors::SubscriptOutOfRange();
    uint64_t rest = value;
    for (size_t i = sizeof(Unsigned); i-- > 0;) {
        bytes[pos + i] = static_cast<uint8_t>(rest & 0xFF);
        rest >>= 8;
    }
    pos += sizeof(Unsigned);
    return Status::Ok();
}

template <typename Signed, typename Unsigned>
Result<Signed> ReadSigned(ByteView bytes, size_t& pos) {
    auto raw = ReadBigEndian<Unsigned>(bytes, pos);
    if (!raw) return raw.error();
    return static_cast<Signed>(raw.value());
}

}  // namespace

Result<int16_t> ReadInteger(ByteView bytes, size_t& pos) {
    return ReadSigned<int16_t, uint16_t>(bytes, pos);
}

Result<int32_t> ReadLong(ByteView bytes, size_t& pos) {
    return ReadSigned<int32_t, uint32_t>(bytes, pos);
}

Result<Currency> ReadCurrency(ByteView bytes, size_t& pos) {
    auto raw = ReadBigEndian<uint64_t>(bytes, pos);
    if (!raw) return raw.error();
    return Currency{static_cast<int64_t>(raw.value())};
}

Result<double> ReadDouble(ByteView bytes, size_t& pos) {
    auto raw = ReadBigEndian<uint64_t>(bytes, pos);
    if (!raw) return raw.error();
    return std::bit_cast<double>(raw.value());
}

Result<DateTime> ReadDate(ByteView bytes, size_t& pos) {
    auto raw = ReadBigEndian<uint32_t>(bytes, pos);
    if (!raw) return raw.error();
    return DecodeDateSeconds(raw.value());
}

Result<std::string> ReadString(ByteView bytes, size_t& pos) {
    std::string text;
    if (auto ok = ReadStringInto(bytes, pos, text); !ok) return ok.error();
    return text;
}

namespace {

struct TextExtent {
    size_t length;  // bytes before the terminating NUL, or all of them when there is none
    bool ascii;     // no byte before it has its high bit set
};

// The first byte of `word` as it lay in memory is its lowest.
uint64_t LittleEndian(uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
    return word;
}

// One pass, eight bytes at a time, finds both: every record's texts are read with it.
TextExtent MeasureText(const uint8_t* text, size_t size) {
    constexpr uint64_t kLowBits = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t n = 0;
    uint64_t seen = 0;
    for (; n + 8 <= size; n += 8) {
        uint64_t word;
        std::memcpy(&word, text + n, 8);
        word = LittleEndian(word);
        // The lowest marked byte is the first NUL (a mark above a NUL may be false).
        const uint64_t nuls = (word - kLowBits) & ~word & kHighBits;
        if (nuls != 0) {
            const int before = std::countr_zero(nuls) / 8;
            if (before > 0) seen |= word & (~uint64_t{0} >> (64 - 8 * before));
            return {n + static_cast<size_t>(before), (seen & kHighBits) == 0};
        }
        seen |= word;
    }
    for (; n < size && text[n] != 0; ++n) seen |= text[n];
    return {n, (seen & kHighBits) == 0};
}

}  // namespace

Status ReadStringInto(ByteView bytes, size_t& pos, std::string& out) {
    out.clear();
    return AppendString(bytes, pos, out);
}

Status AppendString(ByteView bytes, size_t& pos, std::string& out) {
    if (pos >= bytes.size()) return errors::SubscriptOutOfRange();
    const uint8_t* begin = bytes.data() + pos;
    const TextExtent extent = MeasureText(begin, bytes.size() - pos);
    if (pos + extent.length == bytes.size()) {
        return errors::SubscriptOutOfRange();  // no terminator before the end
    }
    const std::string_view ansi(reinterpret_cast<const char*>(begin), extent.length);
    pos += extent.length + 1;
    if (extent.ascii) {
        out.append(ansi);  // the same bytes in both encodings
    } else {
        AppendAnsiAsUtf8(ansi, out);
    }
    return Status::Ok();
}

Result<bool> ReadBoolean(ByteView bytes, size_t& pos) {
    auto raw = ReadBigEndian<uint8_t>(bytes, pos);
    if (!raw) return raw.error();
    return raw.value() != 0;
}

Status WriteInteger(Bytes& bytes, size_t& pos, int16_t value) {
    return WriteBigEndian<uint16_t>(bytes, pos, static_cast<uint16_t>(value));
}

Status WriteLong(Bytes& bytes, size_t& pos, int32_t value) {
    return WriteBigEndian<uint32_t>(bytes, pos, static_cast<uint32_t>(value));
}

Status WriteCurrencyOrDouble(Bytes& bytes, size_t& pos, uint64_t raw) {
    return WriteBigEndian<uint64_t>(bytes, pos, raw);
}

Status WriteCurrency(Bytes& bytes, size_t& pos, Currency value) {
    return WriteCurrencyOrDouble(bytes, pos, static_cast<uint64_t>(value.ticks));
}

Status WriteDouble(Bytes& bytes, size_t& pos, double value) {
    return WriteCurrencyOrDouble(bytes, pos, std::bit_cast<uint64_t>(value));
}

Status WriteDate(Bytes& bytes, size_t& pos, DateTime value) {
    auto stored = EncodeDateSeconds(value);
    if (!stored) return stored.error();
    return WriteBigEndian<uint32_t>(bytes, pos, stored.value());
}

Status WriteString(Bytes& bytes, size_t& pos, std::string_view utf8) {
    // The 0 byte ends the field: a text holding one would be read back cut short, and every
    // later field from the wrong bytes. Such a text is refused, never cut silently.
    if (utf8.find('\0') != std::string_view::npos) return errors::NulInText();
    const std::string ansi = Utf8ToAnsi(utf8);
    if (!Fits(bytes.size(), pos, ansi.size() + 1)) return errors::SubscriptOutOfRange();
    std::memcpy(bytes.data() + pos, ansi.data(), ansi.size());
    bytes[pos + ansi.size()] = 0;
    pos += ansi.size() + 1;
    return Status::Ok();
}

Status WriteBoolean(Bytes& bytes, size_t& pos, bool value) {
    return WriteBigEndian<uint8_t>(bytes, pos, value ? 0xFF : 0x00);
}

Result<uint32_t> EncodeDateSeconds(DateTime value) {
    // A date before 1904 would be stored as a count that reads back as a date in 2036: it is
    // refused like one after 2040.
    if (value < kFirstStorableDate || value > kLastStorableDate) return errors::Overflow();
    // Two ranges keep every difference within a signed 32-bit count of seconds.
    if (value.seconds <= kSeconds1972) return static_cast<uint32_t>(value.seconds - kSeconds1904);
    return static_cast<uint32_t>(kSecondsTo1972 + (value.seconds - kSeconds1972));
}

DateTime DecodeDateSeconds(uint32_t stored) {
    int64_t seconds = static_cast<int32_t>(stored);
    if (seconds < 0) seconds += int64_t{1} << 32;
    if (seconds <= kSecondsTo1972) return DateTime{kSeconds1904 + seconds};
    return DateTime{kSeconds1972 + (seconds - kSecondsTo1972)};
}

}  // namespace horavel::codec
