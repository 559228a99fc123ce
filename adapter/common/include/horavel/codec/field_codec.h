#pragma once
// Byte readers and writers of record fields. A record is a byte array with no header, padding
// or alignment; numbers are big-endian. Every reader and writer takes the position by
// reference and advances it past what it consumed. Readers fail with subscript out of range
// (9) instead of reading past the end; writers write into an array already grown to fit.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "horavel/codec/result.h"
#include "horavel/codec/values.h"

namespace horavel::codec {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// 1904-01-01 00:00:00 and 1972-01-01 00:00:00 as date serials, and the seconds between them.
inline constexpr int64_t kEpoch1904Serial = 1462;
inline constexpr int64_t kSplit1972Serial = 26299;
inline constexpr int64_t kSecondsTo1972 = 2145916800;

// The dates a record can hold: 1904-01-01 00:00:00 (stored 0) to 2040-02-06 06:28:15 (stored
// 2^32 - 1). Writing anything outside them fails with overflow (6).
inline constexpr DateTime kFirstStorableDate{kEpoch1904Serial * DateTime::kSecondsPerDay};
inline constexpr DateTime kLastStorableDate{kSplit1972Serial * DateTime::kSecondsPerDay +
                                            (int64_t{0xFFFFFFFF} - kSecondsTo1972)};

// What the HotSync flavour stores for an empty Date text: date serial 0 (1899-12-30), 1462
// days before the epoch, as the two's complement of that negative count. Written only as
// this marker; it reads back as the date the pattern means, in 2036.
inline constexpr uint32_t kEmptyDateMarker =
    static_cast<uint32_t>(-kEpoch1904Serial * DateTime::kSecondsPerDay);

Result<int16_t> ReadInteger(ByteView bytes, size_t& pos);
Result<int32_t> ReadLong(ByteView bytes, size_t& pos);
Result<Currency> ReadCurrency(ByteView bytes, size_t& pos);
Result<double> ReadDouble(ByteView bytes, size_t& pos);
Result<DateTime> ReadDate(ByteView bytes, size_t& pos);
Result<std::string> ReadString(ByteView bytes, size_t& pos);           // UTF-8 out
Status ReadStringInto(ByteView bytes, size_t& pos, std::string& out);  // reusing out's storage
// The text appended to `out` as UTF-8; when it fails nothing is appended and `pos` stays.
Status AppendString(ByteView bytes, size_t& pos, std::string& out);
Result<bool> ReadBoolean(ByteView bytes, size_t& pos);

// Writers fail with subscript out of range (9) when the array is too short, WriteDate with
// overflow (6) for a date outside kFirstStorableDate..kLastStorableDate, and WriteString with
// invalid argument (5) for a text holding a NUL, which would end the field early.
Status WriteInteger(Bytes& bytes, size_t& pos, int16_t value);
Status WriteLong(Bytes& bytes, size_t& pos, int32_t value);
Status WriteCurrencyOrDouble(Bytes& bytes, size_t& pos, uint64_t raw);  // raw 8 bytes
Status WriteCurrency(Bytes& bytes, size_t& pos, Currency value);
Status WriteDouble(Bytes& bytes, size_t& pos, double value);
Status WriteDate(Bytes& bytes, size_t& pos, DateTime value);
Status WriteString(Bytes& bytes, size_t& pos, std::string_view utf8);  // ANSI bytes then 0
Status WriteBoolean(Bytes& bytes, size_t& pos, bool value);

// The two-range seconds encoding of dates. Encoding gives the stored 32-bit pattern (values
// of 2^31 and above as their two's complement), overflow (6) outside the storable dates.
Result<uint32_t> EncodeDateSeconds(DateTime value);
DateTime DecodeDateSeconds(uint32_t stored);

}  // namespace horavel::codec
