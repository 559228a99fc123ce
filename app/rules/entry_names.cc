/*
 * Turns an entry's customer, project and activity codes into names by searching each reference
 * database once per code and remembering the result, found or not. Of builds a map key for each
 * level along with a builder for the padded store key. Find checks the map first and only then
 * searches the store and reads the wanted field from the record found. A code with no record is
 * remembered as an empty optional, which Of turns into kInvalidText.
 */
#include "app/rules/entry_names.h"

namespace horavel::app {

using store::Db;
using store::PadKey;

EntryNamer::EntryNamer(store::Databases& databases)
    : store_(databases.store()),
      customers_(databases.handle(Db::kCustomers)),
      projects_(databases.handle(Db::kProjects)),
      activities_(databases.handle(Db::kActivities)) {}

template <typename Value, typename Key, typename Read>
const std::optional<Value>& EntryNamer::Find(
    std::unordered_map<std::string, std::optional<Value>>& found, store::Handle handle,
    const std::string& code, Key key, Read read) {
    // A remembered absence counts as much as a name, so a code that was not found is never
    // searched for again.
    auto it = found.find(code);
    if (it != found.end()) return it->second;
    std::optional<Value> value;
    // A handle of 0 leaves the value empty, so with that database closed every code names as
    // missing and is remembered that way.
    if (handle != 0) {
        // key() is called only here, so a padded key is built just for codes not met before.
        store_.FindKey(handle, 0, key());
        if (store_.LastStatus(handle) == store::kStatusFound) value = read(handle);
    }
    // The reference points into the map, and unordered_map keeps element references valid across
    // later inserts and rehashes, so it may be held while other codes are added.
    return found.emplace(code, std::move(value)).first->second;
}

EntryNames EntryNamer::Of(const store::EntryRecord& entry) {
    // textAt(position) gives a reader for that text position of the found record: customers read
    // position 3 and projects position 4.
    auto textAt = [this](int position) {
        return [this, position](store::Handle h) { return store::TextAt(store_, h, position); };
    };
    // The same padded customer key also starts the project key, so a project is searched under its
    // own customer.
    auto customerKey = [&] { return PadKey(entry.Customer_Number, store::kCustomerKeyWidth); };
    EntryNames names;
    // A customer missing from the customers database is marked like a missing project or
    // activity rather than borrowing the name of whichever customer the search landed on.
    const auto& customer =
        Find(customerNames_, customers_, entry.Customer_Number, customerKey, textAt(3));
    names.customer = customer ? *customer : kInvalidText;
    // An entry without a project leaves names.project empty, which is how no project is told from
    // a missing one.
    if (!entry.Project_Number.empty()) {
        // No code holds a NUL, so no two pairs of codes give the same text.
        projectCode_.assign(entry.Customer_Number).append(1, '\0').append(entry.Project_Number);
        const auto& project = Find(
            projectNames_, projects_, projectCode_,
            [&] { return customerKey() + PadKey(entry.Project_Number, store::kProjectKeyWidth); },
            textAt(4));
        names.project = project ? *project : kInvalidText;
    }
    const auto& activity = Find(
        activityNames_, activities_, entry.Activity_Number,
        [&] { return PadKey(entry.Activity_Number, store::kActivityKeyWidth); },
        [this](store::Handle h) {
            // An activity is an expense only when position 4 holds exactly "Y"; any other text,
            // empty included, makes it time.
            return Activity{store::TextAt(store_, h, 3), store::TextAt(store_, h, 4) == "Y"};
        });
    names.activity = activity ? activity->description : kInvalidText;
    // A missing activity gives false here, so its entry reads as time.
    names.expense = activity && activity->expense;
    return names;
}

}  // namespace horavel::app
