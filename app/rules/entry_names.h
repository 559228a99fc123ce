#pragma once
// What an entry's codes stand for in the company's reference databases: the customer's name,
// the project's and the activity's descriptions, and whether the activity is an expense.
// Names are remembered by the entry's codes for the life of the object, so a padded key is
// built only for a code not met before: the reference databases do not change while a list,
// a snapshot or an export is being made.

#include <optional>
#include <string>
#include <unordered_map>

#include "store/databases.h"

namespace horavel::app {

inline constexpr const char* kInvalidText = "*** invalid ***";

struct EntryNames {
    std::string customer;  // kInvalidText when the customer is missing
    std::string project;   // empty without a project; kInvalidText when it is missing
    std::string activity;  // kInvalidText when the activity is missing
    bool expense = false;  // a missing activity counts as time
};

class EntryNamer {
  public:
    // Reads the open company's customers, projects and activities.
    explicit EntryNamer(store::Databases& databases);

    EntryNames Of(const store::EntryRecord& entry);

  private:
    struct Activity {
        std::string description;
        bool expense = false;
    };
    // The value remembered for `code`, else looked up by the key `key()` builds.
    template <typename Value, typename Key, typename Read>
    const std::optional<Value>& Find(std::unordered_map<std::string, std::optional<Value>>& found,
                                     store::Handle handle, const std::string& code, Key key,
                                     Read read);

    store::RecordStore& store_;
    store::Handle customers_;
    store::Handle projects_;
    store::Handle activities_;
    std::unordered_map<std::string, std::optional<std::string>> customerNames_;
    std::unordered_map<std::string, std::optional<std::string>> projectNames_;
    std::unordered_map<std::string, std::optional<Activity>> activityNames_;
    std::string projectCode_;  // customer and project code of the entry being named
};

}  // namespace horavel::app
