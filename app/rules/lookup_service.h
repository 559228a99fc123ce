#pragma once
// The lookup window as its callers see it: the entry rules (the four code boxes of the main
// window) and the transaction filter (its three boxes). A caller hands in what to look up and
// takes back the chosen number, or that the user cancelled. The window is modal: the call
// returns when it has closed.

#include <string>

namespace horavel::app {

// The title of the multiplier lookup. The customer, project and activity lookups are named by
// the company's own terms for them (Options fields 9, 10 and 11); any other title shows an
// empty lookup.
inline constexpr const char* kMultiplierLookupTitle = "Billing Rate Multiplier";

struct LookupRequest {
    std::string title;  // the kind of lookup, as above
    // Searched once when the window opens, as if typed, without showing it in the search box
    // (the text of the caller's box when the user pressed F2 there); empty: no search.
    std::string startText;
    bool calledFromFilter = false;
    // Whose projects a project lookup offers: the filter's customer when called from the
    // filter, else the entry's customer.
    std::string projectCustomer;
};

struct LookupResult {
    bool cancelled = true;
    // The chosen record's number or code (customer, project, activity number; multiplier
    // code). Empty when nothing was chosen: cancelled, or Select over an empty list.
    std::string chosen;
};

class LookupService {
  public:
    virtual ~LookupService() = default;
    virtual LookupResult ShowLookup(const LookupRequest& request) = 0;
};

}  // namespace horavel::app
