/*
 * Runs the transaction filter dialog's customer, project and activity boxes. LoadBoxes copies the
 * applied filter into editing_. A box's text is checked against its database when the box loses
 * focus, gets Enter, is filled by a lookup, or is still typed when OK is pressed. A code the
 * database lacks reverts the box to its value in previous_, recorded on load and on focus. Only Ok
 * copies editing_ back to applied_, while Clear empties applied_ at once. Every event runs inside
 * Guarded, so a thrown error becomes a message.
 */
#include "app/rules/transaction_filter.h"

#include "app/rules/error_report.h"

namespace horavel::app {
namespace {

using store::Db;

struct BoxControls {
    const char* box;
    const char* name;
    const char* lookup;
    const char* caption;
    const char* designCaption;
};

// The table is indexed by the FilterBox value, so its rows must stay in the enum's order:
// customer, project, activity.
const BoxControls& Controls(FilterBox box) {
    static const BoxControls kControls[] = {
        {"txtCustomer", "lblCustomerName", "cmdCustomer", "lblCustomer", "Customer"},
        {"txtProject", "lblProjectName", "cmdProject", "lblProject", "Project"},
        {"txtActivity", "lblActivityName", "cmdActivity", "lblActivity", "Activity"},
    };
    return kControls[static_cast<int>(box)];
}

}  // namespace

std::string CapitalLetters(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

TransactionFilter::TransactionFilter(TransactionFilterView& view, store::Databases& databases,
                                     LookupService& lookups, MessageService& messages,
                                     ListFilter& applied)
    : view_(view),
      databases_(databases),
      lookups_(lookups),
      messages_(messages),
      applied_(applied) {}

void TransactionFilter::Guarded(const std::function<void()>& event) {
    try {
        event();
    } catch (const std::exception& e) {
        ReportError(messages_, e);
    }
}

// Any box other than customer or project maps to the activity.
std::string& TransactionFilter::Editing(FilterBox box) {
    switch (box) {
        case FilterBox::kCustomer:
            return editing_.customer;
        case FilterBox::kProject:
            return editing_.project;
        default:
            return editing_.activity;
    }
}

std::string& TransactionFilter::Previous(FilterBox box) {
    return previous_[static_cast<int>(box)];
}

// Customers and activities are keyed by their own code. Projects are keyed by the editing customer
// followed by the project, so a project is looked up under the customer the dialog holds now. The
// name is read at field 3, or field 4 for projects. A closed database or an absent key gives
// nothing.
std::optional<std::string> TransactionFilter::NameOf(FilterBox box, const std::string& code) {
    store::RecordStore& s = databases_.store();
    Db db = Db::kActivities;
    std::string key = store::PadKey(code, store::kActivityKeyWidth);
    int namePosition = 3;
    if (box == FilterBox::kCustomer) {
        db = Db::kCustomers;
        key = store::PadKey(code, store::kCustomerKeyWidth);
    } else if (box == FilterBox::kProject) {
        db = Db::kProjects;
        key = store::PadKey(editing_.customer, store::kCustomerKeyWidth) +
              store::PadKey(code, store::kProjectKeyWidth);
        namePosition = 4;
    }
    const store::Handle h = databases_.handle(db);
    if (h == 0) return std::nullopt;
    s.FindKey(h, 0, key);
    if (s.LastStatus(h) != store::kStatusFound) return std::nullopt;
    return store::TextAt(s, h, namePosition);
}

std::string TransactionFilter::ShownName(FilterBox box, const std::string& code) {
    // An empty code filters nothing and shows kAllText.
    if (code.empty()) return kAllText;
    // A code the filter kept from before that its database no longer holds.
    return NameOf(box, code).value_or(kInvalidText);
}

void TransactionFilter::Load() {
    Guarded([this] { LoadBoxes(); });
}

void TransactionFilter::LoadBoxes() {
    // The boxes start from the applied filter; nothing reaches applied_ until Ok.
    editing_ = applied_;
    const store::OptionSettings& options = databases_.options();
    const std::string terms[] = {options.Customer_Label(), options.Project_Label(),
                                 options.Activity_Label()};
    for (FilterBox box : {FilterBox::kCustomer, FilterBox::kProject, FilterBox::kActivity}) {
        const BoxControls& c = Controls(box);
        const std::string& term = terms[static_cast<int>(box)];
        // An empty company label falls back to the caption the dialog was designed with.
        view_.SetText(c.caption, term.empty() ? c.designCaption : term);
        view_.SetText(c.box, Editing(box));
        view_.SetText(c.name, ShownName(box, Editing(box)));
        // Previous is set here so an untouched box passes its next check without a lookup.
        Previous(box) = Editing(box);
    }
    RefreshProjectBox();
}

void TransactionFilter::Activated() {
    // The first activation puts the focus in the customer box. After a cancelled lookup,
    // focusMarker_ returns the focus to that lookup's box.
    if (justOpened_) {
        justOpened_ = false;
        view_.Focus("txtCustomer");
    } else if (focusMarker_) {
        view_.Focus(Controls(*focusMarker_).box);
    }
    focusMarker_.reset();
}

void TransactionFilter::GotFocus(FilterBox box) {
    const char* name = Controls(box).box;
    // The text at focus time is what a later check compares with and reverts to.
    Previous(box) = view_.Text(name);
    // No project without a customer: the box passes the focus on.
    if (box == FilterBox::kProject && view_.Text("txtCustomer").empty()) {
        view_.SetEnabled("txtProject", false);
        view_.SetEnabled("cmdProject", false);
        view_.SetText("lblProjectName", "");
        view_.FocusNext();
    }
}

void TransactionFilter::EnterPressed(FilterBox box) {
    Guarded([&] {
        if (Check(box)) {
            view_.FocusNext();
        } else {
            view_.Focus(Controls(box).box);
            view_.SelectAll(Controls(box).box);
        }
    });
}

void TransactionFilter::LostFocus(FilterBox box) {
    Guarded([&] { Check(box); });
}

bool TransactionFilter::Check(FilterBox box) {
    // checkFailed_ is set only by the CheckX methods, so it is reset first to keep an earlier
    // failure from failing this check.
    checkFailed_ = false;
    const std::string text = view_.Text(Controls(box).box);
    switch (box) {
        case FilterBox::kCustomer:
            CheckCustomer(text);
            break;
        case FilterBox::kProject:
            CheckProject(text);
            break;
        case FilterBox::kActivity:
            CheckActivity(text);
            break;
    }
    return !checkFailed_;
}

// Clearing the customer clears the project too, because projects are looked up under a customer.
void TransactionFilter::EmptyCustomer() {
    editing_.customer.clear();
    view_.SetText("lblCustomerName", kAllText);
    editing_.project.clear();
    view_.SetText("txtProject", "");
    view_.SetText("lblProjectName", kAllText);
    RefreshProjectBox();
}

void TransactionFilter::RefreshProjectBox() {
    const bool customerSet = !editing_.customer.empty();
    view_.SetEnabled("txtProject", customerSet);
    view_.SetEnabled("cmdProject", customerSet);
    // A set project keeps its name label; only an empty one is shown as kAllText.
    if (editing_.project.empty()) view_.SetText("lblProjectName", kAllText);
}

void TransactionFilter::CheckCustomer(const std::string& text) {
    editing_.customer = text;
    if (text.empty()) {
        EmptyCustomer();
        return;
    }
    const std::string& previous = Previous(FilterBox::kCustomer);
    // Unchanged text is not looked up again, even if it was invalid when loaded.
    if (text == previous) {
        RefreshProjectBox();
        return;
    }
    auto name = NameOf(FilterBox::kCustomer, text);
    if (!name) {
        // For example, with previous "C1" and typed "C9" not found, the box goes back to "C1" and
        // the check fails.
        checkFailed_ = true;
        editing_.customer = previous;
        view_.SetText("txtCustomer", previous);
        // Going back to no customer leaves no project either.
        if (previous.empty()) {
            EmptyCustomer();
            return;
        }
    }
    view_.SetText("lblCustomerName", ShownName(FilterBox::kCustomer, editing_.customer));
    // A project is one customer's: when the customer changes, a project the new customer
    // does not have is dropped rather than left to filter out every entry.
    if (!editing_.project.empty() && !NameOf(FilterBox::kProject, editing_.project)) {
        editing_.project.clear();
        view_.SetText("txtProject", "");
    }
    RefreshProjectBox();
}

void TransactionFilter::CheckProject(const std::string& text) {
    // Without a customer the project is forced empty, whatever was typed.
    editing_.project = editing_.customer.empty() ? std::string() : text;
    CheckCode(FilterBox::kProject);
}

void TransactionFilter::CheckActivity(const std::string& text) {
    editing_.activity = text;
    CheckCode(FilterBox::kActivity);
}

void TransactionFilter::CheckCode(FilterBox box) {
    const BoxControls& c = Controls(box);
    std::string& value = Editing(box);
    const std::string& previous = Previous(box);
    // Only a new, non-empty code is looked up; an empty code is always accepted.
    if (!value.empty() && value != previous && !NameOf(box, value)) {
        checkFailed_ = true;
        value = previous;
    }
    view_.SetText(c.box, value);
    // The name label is redrawn only when the box is empty, changed or reverted; an unchanged code
    // keeps the label it already shows.
    if (value.empty() || value != previous || checkFailed_) {
        view_.SetText(c.name, ShownName(box, value));
    }
}

void TransactionFilter::LookupRequested(FilterBox box, bool fromKey) {
    Guarded([&] {
        // The lookup buttons take no focus: another box typed into is checked first, as OK
        // checks it, so that the lookup works from what the boxes show.
        if (!CheckTypedBoxes(box)) return;
        if (box == FilterBox::kProject && editing_.customer.empty()) return;
        const BoxControls& c = Controls(box);
        const store::OptionSettings& options = databases_.options();
        LookupRequest request;
        request.title = box == FilterBox::kCustomer  ? options.Customer_Label()
                        : box == FilterBox::kProject ? options.Project_Label()
                                                     : options.Activity_Label();
        // When fromKey is set the lookup starts from the box's text; otherwise it starts empty.
        request.startText = fromKey ? view_.Text(c.box) : std::string();
        request.calledFromFilter = true;
        request.projectCustomer = editing_.customer;
        // The chosen code is checked against the value the box held before the lookup.
        Previous(box) = Editing(box);
        const LookupResult result = lookups_.ShowLookup(request);
        // A cancelled lookup or an empty choice leaves the editing value as it was.
        if (!result.cancelled && !result.chosen.empty()) Editing(box) = result.chosen;
        view_.SetText(c.box, Editing(box));
        // Check then tests the chosen code against the pre-lookup value and refreshes its name
        // label.
        Check(box);
        if (result.cancelled) {
            // focusMarker_ lets the next Activated put the focus back in this box.
            focusMarker_ = box;
            view_.SelectAll(c.box);
            return;
        }
        // After a choice the focus moves on to the next box, and from the activity box to OK.
        switch (box) {
            case FilterBox::kCustomer:
                view_.Focus("txtProject");
                break;
            case FilterBox::kProject:
                view_.Focus("txtActivity");
                break;
            case FilterBox::kActivity:
                view_.Focus("cmdOK");
                break;
        }
    });
}

void TransactionFilter::Ok() {
    Guarded([&] {
        // A failed check keeps the dialog open, with the failing box focused and its text
        // selected.
        if (!CheckTypedBoxes()) return;
        applied_ = editing_;
        view_.Close();
    });
}

bool TransactionFilter::CheckTypedBoxes(std::optional<FilterBox> except) {
    for (FilterBox box : {FilterBox::kCustomer, FilterBox::kProject, FilterBox::kActivity}) {
        const char* name = Controls(box).box;
        // A box whose text already equals its editing value has been checked and is skipped, as is
        // the box a lookup is about to fill.
        if (box == except || view_.Text(name) == Editing(box)) continue;
        if (!Check(box)) {
            view_.Focus(name);
            view_.SelectAll(name);
            return false;
        }
    }
    return true;
}

void TransactionFilter::Cancel() {
    // Cancel leaves applied_ untouched; cancelled_ records that Cancel was pressed.
    cancelled_ = true;
    view_.Close();
}

void TransactionFilter::Clear() {
    cleared_ = true;
    // applied_ is emptied at once, so a Clear stands even if the dialog is then cancelled.
    applied_ = {};
    Load();  // reports a failure itself
    view_.Focus("txtCustomer");
}

void TransactionFilter::Escape() {
    // Escape closes without setting cancelled_ or cleared_, and applied_ keeps what it held.
    view_.Close();
}

}  // namespace horavel::app
