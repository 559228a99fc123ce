#pragma once
// The four kinds of lookup: which database each one shows, the columns of its grid, the
// look-up-by choices with the sort each one sets, and how a search text becomes a key.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/rules/billing.h"  // BillingStatusText, the activity grid's status caption
#include "store/catalogue.h"
#include "store/reference.h"

namespace horavel::app {

enum class LookupKind { kNone, kCustomer, kProject, kActivity, kMultiplier };

// How the search text becomes the key that FindKey is given.
enum class SearchForm {
    kPaddedKey,      // left-justified in the key's blank-padded width (field 0, exact)
    kText,           // as typed, in upper case (the field's beginning, either case)
    kBillingStatus,  // "B", "N" and "D" stand for the codes "1", "2" and "3"
    kNumber,         // a numeric text, searched as a number
};

struct LookupByChoice {
    std::string caption;
    // The field list handed to OrderBy when the window opens with this choice, and when the
    // user chooses it; passed as written.
    std::string_view sortOnOpen;
    std::string_view sortOnChoice;
    int searchField;  // the field heading the sort: FindKey searches it
    SearchForm form;
    size_t keyWidth;   // kPaddedKey: the width of the key
    int searchLength;  // the search box's length
};

// One column of the grid: its caption and the one-based record position it shows.
struct LookupColumn {
    std::string caption;
    int position;
};

struct LookupKindSpec {
    LookupKind kind = LookupKind::kNone;
    std::optional<store::Db> database;  // nothing for an empty lookup
    std::vector<LookupByChoice> choices;
    std::vector<LookupColumn> columns;  // after the hidden unique-identifier column
    int chosenPosition = 0;             // the number or code a Select hands back
    int wideColumnTwips = 3735;         // column 2's width before the margin
};

// The text without the blanks around it.
std::string_view TrimBlanks(std::string_view text);

// The kind a lookup title names: the company's words for customer, project and activity
// (Options fields 9 to 11), or the multiplier lookup's own title. Any other title names the
// empty lookup.
LookupKindSpec LookupKindFor(std::string_view title, const store::OptionSettings& options);

// Column widths in twips after a fill: the hidden identifier column (110 plus its longest
// text), then each shown column.
std::vector<int> LookupColumnWidthsTwips(const LookupKindSpec& spec, size_t longestIdText);

// The last look-up-by choice of each kind, kept for the program's life so that the next
// lookup of the kind opens with it.
class RememberedLookupBy {
  public:
    int Get(LookupKind kind) const { return choice_[static_cast<int>(kind)]; }
    void Set(LookupKind kind, int choice) { choice_[static_cast<int>(kind)] = choice; }

  private:
    int choice_[5] = {};
};

}  // namespace horavel::app
