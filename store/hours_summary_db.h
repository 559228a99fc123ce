#pragma once
// The hours summary's scratch database (<company>HoursSummary-Hrvl): one record per day with
// the day's billable, no-charge and do-not-bill hours and its amount. It holds nothing worth
// keeping -- every build deletes it and makes it again from the entries -- so nothing of it is
// ever synced (Durability::kScratch): a power cut may leave it damaged or gone, and the next
// build deletes whatever is there without reading it. A killed process still leaves it whole.

#include <cstdint>
#include <vector>

#include "store/databases.h"

namespace horavel::store {

struct SummaryDay {
    uint32_t id = 0;  // the record's unique id in the scratch database
    HoursSummaryRecord figures;
};

class HoursSummaryDatabase {
  public:
    explicit HoursSummaryDatabase(Databases& databases) : databases_(databases) {}
    // Closes the scratch database: the summary is read by then, and the file is left whole
    // and free for anyone to open.
    ~HoursSummaryDatabase();
    HoursSummaryDatabase(const HoursSummaryDatabase&) = delete;
    HoursSummaryDatabase& operator=(const HoursSummaryDatabase&) = delete;

    // Deletes the current company's scratch database and opens it again, creating it when it
    // is gone. Whatever an undeletable file still held is removed record by record, so a
    // build never starts from old figures. False when the database cannot be opened at all
    // (held open elsewhere, or a company code that makes no name).
    [[nodiscard]] bool Rebuild();

    // Adds the figures to the record of their day (found by its date), adding that record
    // when the day has none yet.
    void AddToDay(const HoursSummaryRecord& figures);

    // Every day in date order, with its record id.
    std::vector<SummaryDay> ReadByDate();

  private:
    // The created database, open, with its table; 0 when it cannot be created.
    Handle Create(const std::string& path);

    Databases& databases_;
    Handle handle_ = 0;
};

}  // namespace horavel::store
