#include "app/rules/entry_names.h"

namespace horavel::app {

using store::Db;
using store::PadKey;

EntryNamer::EntryNamer(store::Databases& databases)
    : store_(databases.store()),
      customers_(databases.handle(Db::kCustomers)),
      projects_(databases.handle(Db::kProjects)),
      activities_(databases.handle(Db::kActivities)) {}

template <typename Value, typename Read>
const std::optional<Value>& EntryNamer::Find(
    std::unordered_map<std::string, std::optional<Value>>& found, store::Handle handle,
    const std::string& key, Read read) {
    auto it = found.find(key);
    if (it != found.end()) return it->second;
    std::optional<Value> value;
    if (handle != 0) {
        store_.FindKey(handle, 0, key);
        if (store_.LastStatus(handle) == store::kStatusFound) value = read(handle);
    }
    return found.emplace(key, std::move(value)).first->second;
}

EntryNames EntryNamer::Of(const store::EntryRecord& entry) {
    auto textAt = [this](int position) {
        return [this, position](store::Handle h) { return store::TextAt(store_, h, position); };
    };
    const std::string customerKey = PadKey(entry.Customer_Number, store::kCustomerKeyWidth);
    EntryNames names;
    // A customer missing from the customers database is marked like a missing project or
    // activity rather than borrowing the name of whichever customer the search landed on.
    const auto& customer = Find(customerNames_, customers_, customerKey, textAt(3));
    names.customer = customer ? *customer : kInvalidText;
    if (!entry.Project_Number.empty()) {
        const auto& project =
            Find(projectNames_, projects_,
                 customerKey + PadKey(entry.Project_Number, store::kProjectKeyWidth), textAt(4));
        names.project = project ? *project : kInvalidText;
    }
    const auto& activity =
        Find(activityNames_, activities_, PadKey(entry.Activity_Number, store::kActivityKeyWidth),
             [this](store::Handle h) {
                 return Activity{store::TextAt(store_, h, 3), store::TextAt(store_, h, 4) == "Y"};
             });
    names.activity = activity ? activity->description : kInvalidText;
    names.expense = activity && activity->expense;
    return names;
}

}  // namespace horavel::app
