/*
 * Implements edit-area rules that show entries but never save them. SetUpForCompany fills the
 * billing lists and the on-hold box for the company. Show copies an entry's fields into named
 * controls; BlankNewEntry and ShowEntry call it and then set the shared state and the company box.
 * Changes raised while Loading is set are ignored, and any other change marks the entry changed,
 * which SaveEntry then refuses to store. Deleting and undoing end by reloading the list.
 */
#include "app/rules/read_only_entry_editor.h"

#include "app/rules/formats.h"

namespace horavel::app {

// Only codes 1 to 3 have a caption; any other code, an empty one included, gives an empty text.
std::string BillingStatusText(const std::string& code) {
    if (code == "1") return "Billable";
    if (code == "2") return "No Charge";
    if (code == "3") return "Do Not Bill";
    return {};
}

// Codes 2, 4, 5 and 6 take the company's own labels; codes 1 and 3 are fixed words.
std::string BillingOptionText(const std::string& code, const store::OptionSettings& options) {
    if (code == "1") return "Application";
    if (code == "2") return options.Employee_Label();
    if (code == "3") return "Division";
    if (code == "4") return options.Customer_Label();
    if (code == "5") return options.Project_Label();
    if (code == "6") return options.Activity_Label();
    return {};
}

void ReadOnlyEntryEditor::SetUpForCompany() {
    const store::OptionSettings& options = c_.databases.options();
    c_.view.SetEditAreaEnabled(true);
    c_.view.SetItems("cboBStatus", {"Billable", "No Charge", "Do Not Bill"});
    std::vector<std::string> billingOptions;
    // Added in code order, so item i of the list stands for code i + 1.
    for (const char* code : {"1", "2", "3", "4", "5", "6"}) {
        billingOptions.push_back(BillingOptionText(code, options));
    }
    c_.view.SetItems("cboBOption", billingOptions);
    c_.view.SetVisible("chkOnHold", options.On_Hold_Used() == "Y");
}

void ReadOnlyEntryEditor::Show(const store::EntryRecord& entry) {
    // Set while the controls are filled, so that the change events they raise do not mark the
    // entry changed.
    c_.state.Loading = true;
    c_.view.SetText("txtCustomer", entry.Customer_Number);
    c_.view.SetText("txtProject", entry.Project_Number);
    c_.view.SetText("txtActivity", entry.Activity_Number);
    c_.view.SetDate(entry.Date);
    c_.view.SetText("cboBStatus", BillingStatusText(entry.Billing_Status));
    c_.view.SetText("cboBOption", BillingOptionText(entry.Billing_Option, c_.databases.options()));
    c_.view.SetText("txtMultiplierCode", entry.Multiplier_Number);
    // Decimals are fixed per field: four for the factor, three for the rate, two for hours and
    // amount.
    c_.view.SetText("txtMultiplierFactor", FormatFixed(entry.Multiplier_Factor, 4));
    c_.view.SetText("txtHours", FormatFixed(entry.Hours, 2));
    c_.view.SetText("txtRate", FormatFixed(entry.Rate, 3));
    c_.view.SetText("txtAmount", FormatFixed(entry.Amount, 2));
    c_.view.SetChecked("chkReimburse", entry.Reimburse == "Y");
    // Checked whenever any approval text is stored.
    c_.view.SetChecked("chkApproved", !entry.Mgmt_Approval.empty());
    c_.view.SetChecked("chkOnHold", entry.On_Hold == "Y");
    c_.view.SetText("txtDescription", entry.Description);
    c_.state.Loading = false;
}

void ReadOnlyEntryEditor::BlankNewEntry() {
    store::EntryRecord blank;
    blank.Date = c_.clock.Today();
    blank.On_Hold = blank.Rate_Overridden = blank.Reimburse = "N";
    // The factor's raw value starts at kScale, not zero.
    blank.Multiplier_Factor = {codec::Currency::kScale};
    Show(blank);
    c_.state.IsNew = true;
    c_.state.shownId = 0;
    c_.state.Changed = false;
    c_.view.SetEnabled("cboCompany", true);
}

bool ReadOnlyEntryEditor::ShowEntry(uint32_t uniqueId) {
    store::RecordStore& s = c_.databases.store();
    const store::Handle entries = c_.databases.handle(store::Db::kEntries);
    s.MoveToId(entries, uniqueId);
    // When the entry is not found, this returns false and leaves the screen and the state
    // unchanged.
    if (s.LastStatus(entries) != store::kStatusFound) return false;
    store::EntryRecord entry;
    if (!c_.databases.ReadEntry(entry)) return false;
    Show(entry);
    c_.state.IsNew = false;
    c_.state.shownId = uniqueId;
    c_.state.Changed = false;
    // A stored entry is shown: the company cannot change under it.
    c_.view.SetEnabled("cboCompany", false);
    return true;
}

bool ReadOnlyEntryEditor::SaveEntry() {
    // With nothing changed it returns true, so the caller may go on.
    if (!c_.state.Changed) return true;
    c_.messages.Tell(kSavingNotAvailable, Icon::kExclamation);
    return false;
}

void ReadOnlyEntryEditor::DeleteEntry() {
    // A new entry is not stored, so no question is asked and only the list reloads, dropping its
    // edits.
    if (!c_.state.IsNew) {
        if (c_.messages.Ask("Delete this Entry?", Buttons::kYesNo, Icon::kQuestion, Answer::kNo) !=
            Answer::kYes) {
            return;
        }
        store::RecordStore& s = c_.databases.store();
        const store::Handle entries = c_.databases.handle(store::Db::kEntries);
        s.MoveToId(entries, c_.state.shownId);
        // An entry that is already gone is not deleted, but the list still reloads.
        if (s.LastStatus(entries) == store::kStatusFound) s.DeleteRecord(entries, 2);
    }
    c_.reloadList();
}

void ReadOnlyEntryEditor::MarkChanged() {
    if (c_.state.Loading) return;
    c_.state.Changed = true;
    // The company box stays locked while edits are pending.
    c_.view.SetEnabled("cboCompany", false);
}

void ReadOnlyEntryEditor::Edited(const EditEvent& event) {
    using Kind = EditEvent::Kind;
    // Only changes and Enter matter here; clicks, focus and lookup events are ignored.
    switch (event.kind) {
        case Kind::kChanged:
            MarkChanged();
            break;
        case Kind::kEnter:
            // Hours and amount lead straight to the description; elsewhere Enter moves on as
            // Tab does.
            if (event.control == "txtHours" || event.control == "txtAmount") {
                c_.view.Focus("txtDescription");
            } else {
                c_.view.FocusNext();
            }
            break;
        default:
            break;
    }
}

}  // namespace horavel::app
