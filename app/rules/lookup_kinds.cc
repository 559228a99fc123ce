/*
 * Describes each kind of lookup: the database it reads, its look-up-by choices with their two sort
 * orders, search field, search form and search length, the grid columns by field position, and the
 * field handed back when a record is chosen. LookupKindFor matches a title, ignoring blanks at
 * either end, against the customer, project and activity labels held in the options, or against
 * the fixed multiplier title. Any other title gives the default spec, which Lookup shows as an
 * empty lookup. LookupColumnWidthsTwips turns a spec into the grid's widths.
 */
#include "app/rules/lookup_kinds.h"

#include <algorithm>

#include "app/rules/lookup_service.h"

namespace horavel::app {
namespace {

constexpr int kNameLength = 30;
constexpr int kNumberLength = 15;
constexpr int kStatusOrFactorLength = 11;
constexpr int kMargin = 110;

// Number choices search field 0 with a key padded to the table's key width, and can sort
// differently on open and on choice.
LookupByChoice NumberChoice(std::string caption, std::string_view onOpen, std::string_view onChoice,
                            size_t width, int length) {
    return {std::move(caption), onOpen, onChoice, 0, SearchForm::kPaddedKey, width, length};
}

// Name choices sort the same way on open and on choice, and search their field as text.
LookupByChoice NameChoice(std::string caption, std::string_view sort, int field) {
    return {std::move(caption), sort, sort, field, SearchForm::kText, 0, kNameLength};
}

}  // namespace

// Only spaces are trimmed, not tabs. "  Job " gives "Job", and an all-blank text gives an empty
// view.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

LookupKindSpec LookupKindFor(std::string_view title, const store::OptionSettings& options) {
    const std::string_view wanted = TrimBlanks(title);
    LookupKindSpec spec;
    // A blank title gives the default spec with no database, which Lookup treats as the empty
    // lookup.
    if (wanted.empty()) return spec;
    // Both sides are trimmed for the match, while the captions keep the label exactly as the
    // options hold it.
    if (wanted == TrimBlanks(options.Customer_Label())) {
        const std::string& term = options.Customer_Label();
        spec.kind = LookupKind::kCustomer;
        spec.database = store::Db::kCustomers;
        spec.choices = {NumberChoice(term, "0, 1", "0, 1", store::kCustomerKeyWidth, kNumberLength),
                        NameChoice("Name", "2, 0, 1", 2)};
        spec.columns = {{term, 2}, {"Name", 3}};
        spec.chosenPosition = 2;
        spec.wideColumnTwips = 6250;
    } else if (wanted == TrimBlanks(options.Project_Label())) {
        // The projects of one customer: the key is the customer's number and the project's,
        // and the name order keeps each customer's projects together.
        const std::string& term = options.Project_Label();
        spec.kind = LookupKind::kProject;
        spec.database = store::Db::kProjects;
        spec.choices = {NumberChoice(term, "0, 1", "0 ,1", store::kProjectKeyWidth, kNumberLength),
                        NameChoice("Name", "1, 3, 0", 3)};
        spec.columns = {{term, 3}, {"Name", 4}};
        spec.chosenPosition = 3;
        spec.wideColumnTwips = 6250;
    } else if (wanted == TrimBlanks(options.Activity_Label())) {
        const std::string& term = options.Activity_Label();
        spec.kind = LookupKind::kActivity;
        spec.database = store::Db::kActivities;
        spec.choices = {NumberChoice(term, "0, 1", "0, 1", store::kActivityKeyWidth, kNumberLength),
                        NameChoice("Description", "2, 0, 1", 2),
                        {"Dflt Billing Status", "7, 0, 1", "7, 0 , 1", 7,
                         SearchForm::kBillingStatus, 0, kStatusOrFactorLength}};
        spec.columns = {{term, 2}, {"Description", 3}, {"Dflt Billing Status", 8}};
        spec.chosenPosition = 2;
    } else if (wanted == kMultiplierLookupTitle) {
        spec.kind = LookupKind::kMultiplier;
        spec.database = store::Db::kMultiplier;
        // The search length equals the key width, so the typed text can fill the whole key.
        spec.choices = {NumberChoice("Multiplier Code", "0, 1", "0, 1", store::kMultiplierKeyWidth,
                                     static_cast<int>(store::kMultiplierKeyWidth)),
                        NameChoice("Description", "2, 0, 1", 2),
                        {"Multiplier Factor", "3, 0, 1", "3, 0, 1", 3, SearchForm::kNumber, 0,
                         kStatusOrFactorLength}};
        spec.columns = {{"Multiplier Code", 2}, {"Description", 3}, {"Multiplier Factor", 4}};
        spec.chosenPosition = 2;
    }
    return spec;
}

std::vector<int> LookupColumnWidthsTwips(const LookupKindSpec& spec, size_t longestIdText) {
    // The hidden id column is the margin plus the longest id's length in characters: an id of
    // "1234" gives 114.
    std::vector<int> widths{kMargin + static_cast<int>(longestIdText)};
    // At most three shown columns get widths; the second is the spec's wide column, which is 6250
    // for customers and projects.
    const int shown[] = {1600, spec.wideColumnTwips, 2425};
    for (size_t i = 0; i < spec.columns.size() && i < std::size(shown); ++i)
        widths.push_back(shown[i] + kMargin);
    return widths;
}

}  // namespace horavel::app
