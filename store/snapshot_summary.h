#pragma once
// A snapshot's summary: what the synchronisation it was taken before was about to do, and the
// totals of its entries, so that the snapshots can be listed without reading their entries.
//
// Form. A text file of six lines, each "<key>=<value>" and ended by LF, in this order:
//   kSummaryMagic                 (the first line as it stands)
//   option=<hex>|none             the company's sync-option code, each byte as two upper-case
//                                 hex digits ("" for an empty code); "none" when it could not
//                                 be read
//   entries=<count>               decimal
//   hours=<ticks>                 Currency ticks, decimal, optionally negative
//   amount=<ticks>                the same
//   bytes=<size>                  the size of the snapshot's database file
// Anything else -- another first line, a missing, repeated or unknown key, a value that is not
// a number or does not fit -- is no summary at all; the reader then falls back on the database.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "horavel/codec/values.h"

namespace horavel::store {

inline constexpr std::string_view kSummaryMagic = "horavel-snapshot-summary 1";
inline constexpr std::string_view kSummaryExtension = ".summary";

struct SnapshotSummary {
    std::optional<std::string> syncOption;  // nothing: not known
    int64_t entries = 0;
    codec::Currency hours;
    codec::Currency amount;
    uint64_t fileBytes = 0;

    friend bool operator==(const SnapshotSummary&, const SnapshotSummary&) = default;
};

std::string FormatSummary(const SnapshotSummary& summary);
std::optional<SnapshotSummary> ParseSummary(std::string_view text);

}  // namespace horavel::store
