/*
 * Carries the editor's steps for one entry (show, validate, save, undo and delete), working
 * through the context's view, databases, list, messages and clock. The edit record r_ holds the
 * entry being edited, and f_ holds the flags of any lookup or revalidation in progress. Show reads
 * those flags to decide whether to reload the stored entry and where to put the focus. Writes made
 * by the rules go through Put and PutChecked, which raise quiet_. Show also raises the Loading
 * flag, so MarkChanged ignores what it does. Saving validates before storing and ends by reloading
 * the list.
 */
#include "app/rules/entry_rules.h"

#include "app/rules/billing.h"
#include "app/rules/formats.h"

namespace horavel::app {

using codec::Currency;
using store::Db;

namespace {

// Restores a flag's previous value when the scope ends, so nested shows keep the outer one.
class FlagScope {
  public:
    // The current value is saved before it is overwritten, so the destructor puts back exactly
    // what an outer scope had set.
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = saved_; }
    // Copying is deleted so that only one scope ever restores the flag.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

}  // namespace

EditorFactory EntryRulesEditors() {
    // Each call of the factory makes a fresh EntryRules that owns the context it is given.
    return [](EditorContext context) -> std::unique_ptr<EntryEditor> {
        return std::make_unique<EntryRules>(std::move(context));
    };
}

// finder_ is built from c_.databases after the context is moved into c_; this relies on c_ being
// declared before finder_ in the class.
EntryRules::EntryRules(EditorContext context) : c_(std::move(context)), finder_(c_.databases) {}

bool EntryRules::billingShown() const {
    return BillingShown(options(), employee());
}

void EntryRules::SetUpForCompany() {
    c_.view.SetEditAreaEnabled(true);
    c_.view.SetItems(ctl::cboBStatus, BillingStatusCaptions());
    Visible(ctl::chkOnHold, options().On_Hold_Used() == "Y");
    // The factor follows the multiplier code; it is shown, never typed.
    c_.view.SetLocked(ctl::txtMultiplierFactor, true);
    c_.view.SetTabStop(ctl::txtMultiplierFactor, false);
    // Run last, so billing visibility matches the company just set up.
    ShowBillingControls();
}

void EntryRules::ShowBillingControls() {
    const bool shown = billingShown();
    Visible(ctl::lblBOption, shown);
    Visible(ctl::cboBOption, shown);
    ShowMultiplierControls(shown);
    ShowRateAndAmount(shown);
    // Hiding billing also disables the amount box, so a hidden amount takes neither focus nor
    // typing.
    if (!shown) Enable(ctl::txtAmount, false);
}

void EntryRules::BlankNewEntry() {
    // Every field resets to its default before the new entry's own defaults are laid over it.
    r_ = EditRecord{};
    store::EntryRecord& e = r_.entry;
    e.Date = c_.clock.Today();
    e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
    e.Multiplier_Factor = {Currency::kScale};
    r_.BillingOptionText = "0";
    f_ = EditFlags{};
    typedSinceFocus_.clear();
    // A shownId of 0 means no stored entry is behind the edit area; because IsNew is set, Show
    // does not read from the store.
    c_.state.IsNew = true;
    c_.state.shownId = 0;
    c_.state.Changed = false;
    // Billing visibility is set before Show, so Show starts from the company's settings.
    ShowBillingControls();
    Show();
}

bool EntryRules::ShowEntry(uint32_t uniqueId) {
    store::RecordStore& s = c_.databases.store();
    const store::Handle entries = c_.databases.handle(Db::kEntries);
    // On false the edit area is left as it was: the flags and the shown id change only once the
    // record is found.
    if (entries == 0) return false;
    s.MoveToId(entries, uniqueId);
    if (s.LastStatus(entries) != store::kStatusFound) return false;
    f_ = EditFlags{};
    typedSinceFocus_.clear();
    c_.state.IsNew = false;
    c_.state.shownId = uniqueId;
    c_.state.Changed = false;
    // Show reads the record again by shownId.
    Show();
    return true;
}

void EntryRules::Show() {
    // Loading stays true until Show returns and then takes back its earlier value, so a Show
    // inside another Show keeps the outer state.
    FlagScope loading(c_.state.Loading, true);
    // The masks are dropped, so each number box's mask starts again from the text Show writes.
    masks_.clear();
    store::EntryRecord& e = r_.entry;

    const bool revalidating = f_.revalidating();
    // The stored entry is read only when showing one chosen in the list; during a lookup or a
    // revalidation r_ holds unsaved edits that a read would overwrite.
    if (!c_.state.IsNew && f_.pendingLookup == CodeField::kNone && !revalidating) {
        r_.FocusValue.clear();
        f_.ExpenseRefused = false;
        store::RecordStore& s = c_.databases.store();
        const store::Handle entries = c_.databases.handle(Db::kEntries);
        s.MoveToId(entries, c_.state.shownId);
        // If the read fails, r_.entry keeps its previous contents, and the activity lookup below
        // still runs on them.
        if (s.LastStatus(entries) == store::kStatusFound && c_.databases.ReadEntry(e)) {
            r_.BillingStatusText.clear();
            c_.list.ShowRecordPosition();
        }
        // An activity that has since vanished gives a time entry at rate 0.
        const auto activity = finder_.Activity(e.Activity_Number);
        r_.IsExpense = activity && activity->IsExpense() ? "Y" : "N";
        r_.activityRate = activity ? activity->rate : Currency{};
    }

    // Default look; a previous entry's lock is lifted here and set again below when it holds.
    SetLockedControls(false);
    for (ctl::Name c :
         {ctl::cboBOption, ctl::txtMultiplierCode, ctl::cmdMultiplier, ctl::txtRate}) {
        Enable(c, false);
    }
    Enable(ctl::txtAmount, true);
    // A time entry hides its rate and amount here; the billing branch below shows them again for
    // any option but "1".
    if (!r_.expense()) ShowRateAndAmount(false);
    // An empty status counts as billable, so an entry without a status can still get the billing
    // controls.
    const bool billable = e.Billing_Status == "1" || e.Billing_Status.empty();
    if (billable && options().Billing_Options_Used() == "Y" && MayChangeBillingOption(employee())) {
        Enable(ctl::cboBOption, BillingOptionChoosable(options(), employee()));
        Enable(ctl::txtMultiplierCode, true);
        Enable(ctl::cmdMultiplier, true);
        if (MayTypeRate(employee())) Enable(ctl::txtRate, true);
    }
    c_.view.SetDate(e.Date);

    Put(ctl::txtCustomer, e.Customer_Number);
    Put(ctl::txtProject, e.Project_Number);
    // The project box is usable only once there is a customer code, since projects are found under
    // their customer.
    SetProjectBoxEnabled(!e.Customer_Number.empty());

    Put(ctl::txtActivity, e.Activity_Number);
    // The list is refilled before the entry's caption is selected, so the list holds every status.
    c_.view.SetItems(ctl::cboBStatus, BillingStatusCaptions());
    r_.BillingStatusText = BillingStatusText(e.Billing_Status);
    if (!r_.BillingStatusText.empty()) Put(ctl::cboBStatus, r_.BillingStatusText);
    Put(ctl::txtDescription, e.Description);

    CheckExpensePermission();

    // An expense takes units, a rate and reimbursement, never a billing option or a multiplier.
    if (r_.expense()) {
        ShowMultiplierControls(false);
        Visible(ctl::lblBOption, false);
        Visible(ctl::cboBOption, false);
        ShowRateAndAmount(true);
        Put(ctl::lblHours, "Units");
        Enable(ctl::txtHours, true);
        Enable(ctl::txtRate, true);
        LockAmountBox();
        PutNumber(ctl::txtAmount, e.Amount, 2);
        PutNumber(ctl::txtHours, e.Hours, 2);
        Visible(ctl::chkReimburse, true);
        PutChecked(ctl::chkReimburse, e.Reimburse == "Y");
        ComputeAmount();
    } else {
        Put(ctl::lblHours, "Hours");
        PutNumber(ctl::txtHours, e.Hours, 2);
        Enable(ctl::txtHours, true);
        LockAmountBox();
        Visible(ctl::chkReimburse, false);
        if (billingShown()) {
            Visible(ctl::lblBOption, true);
            Visible(ctl::cboBOption, true);
            if (BillingOptionChoosable(options(), employee()) && e.Billing_Status == "1") {
                Enable(ctl::cboBOption, true);
            }
            FillBillingOptions(false);
            r_.BillingOptionText = BillingOptionText(e.Billing_Option, options());
            if (!r_.BillingOptionText.empty()) Put(ctl::cboBOption, r_.BillingOptionText);
            // Option "1" keeps the multiplier, rate and amount hidden; any other option shows
            // them.
            if (e.Billing_Option != "1") {
                ShowMultiplierControls(true);
                ShowRateAndAmount(true);
            }
        }
        Put(ctl::txtMultiplierCode, e.Multiplier_Number);
        ComputeAmount();
    }

    // Approval. Showing an approved entry ticks the box without approving it again: the entry
    // keeps its approver, and the lock follows from the stored approval alone.
    const store::OptionSettings& o = options();
    const store::EmployeeSettings& emp = employee();
    const bool mayApprove = emp.Approve_Flag_A == "Y" || emp.Approve_Flag_B == "Y";
    Visible(ctl::chkApproved, mayApprove && o.Mgmt_Approval_Used() == "Y");
    // For an entry on hold the box is disabled unless the employee's Approve_On_Hold is "Y".
    Enable(ctl::chkApproved, emp.Approve_On_Hold == "Y" || e.On_Hold != "Y");
    // Either approval counts: management approval in use and recorded, or secondary approval in
    // use, recorded and allowed by the setup level.
    const bool approved =
        (o.Mgmt_Approval_Used() == "Y" && !e.Mgmt_Approval.empty()) ||
        (SetupLevelAllowsDivision(o) && o.Sec_Approval_Used() == "Y" && !e.Sec_Approval.empty());
    PutChecked(ctl::chkApproved, approved);
    if (o.On_Hold_Used() == "Y") {
        Visible(ctl::chkOnHold, true);
        PutChecked(ctl::chkOnHold, e.On_Hold == "Y");
        // Once approved, the hold can no longer be changed here.
        Enable(ctl::chkOnHold, !approved);
    } else {
        Visible(ctl::chkOnHold, false);
    }
    // The entry is locked only when the company locks approved entries.
    if (approved && o.Lock_Approved() == "Y") LockEntry();

    // The company box is enabled only for an unchanged new entry outside a revalidation.
    Enable(ctl::cboCompany, c_.state.IsNew && !revalidating && !c_.state.Changed);

    // A stored entry chosen in the list leaves the focus in the list, so that the arrow keys
    // keep moving through it; the focus moves only for a refused expense.
    const bool chosenInList =
        !c_.state.IsNew && !revalidating && f_.pendingLookup == CodeField::kNone;
    if (!e.Mgmt_Approval.empty()) {
        if (!chosenInList) Focus(ctl::cmdOK);
    } else if (!revalidating) {
        if (f_.ExpenseRefused) {
            f_.ExpenseRefused = false;
            Focus(ctl::txtActivity);
        } else if (!chosenInList) {
            Focus(ctl::dtpDate);
        }
    }
    // This runs after the earlier Focus calls and so overrides them: after a lookup the focus
    // moves to the box that follows the looked-up code, with activity and multiplier both going to
    // hours.
    switch (f_.pendingLookup) {
        case CodeField::kCustomer:
            Focus(ctl::txtProject);
            break;
        case CodeField::kProject:
            Focus(ctl::txtActivity);
            break;
        case CodeField::kActivity:
        case CodeField::kMultiplier:
            Focus(ctl::txtHours);
            break;
        case CodeField::kNone:
            break;
    }
    // The flag is cleared last, so the next Show reads the stored entry again.
    f_.pendingLookup = CodeField::kNone;
}

void EntryRules::SetProjectBoxEnabled(bool enabled) {
    Enable(ctl::txtProject, enabled);
    // The tab stop follows the enabled state, so tabbing skips a disabled project box.
    c_.view.SetTabStop(ctl::txtProject, enabled);
    Enable(ctl::cmdProject, enabled);
}

void EntryRules::ShowMultiplierControls(bool visible) {
    for (ctl::Name c : {ctl::lblMultiplierCode, ctl::txtMultiplierCode, ctl::cmdMultiplier,
                        ctl::lblMultiplierFactor, ctl::txtMultiplierFactor}) {
        Visible(c, visible);
    }
}

void EntryRules::ShowRateAndAmount(bool visible) {
    for (ctl::Name c : {ctl::lblRate, ctl::txtRate, ctl::lblAmount, ctl::txtAmount}) {
        Visible(c, visible);
    }
}

void EntryRules::LockAmountBox() {
    c_.view.SetLocked(ctl::txtAmount, true);
    // The box is locked and taken out of the tab order, so tabbing passes over the amount.
    c_.view.SetTabStop(ctl::txtAmount, false);
}

void EntryRules::MarkChanged() {
    if (c_.state.Loading) return;
    c_.state.Changed = true;
    Enable(ctl::cboCompany, false);
}

void EntryRules::Put(ctl::Name control, const std::string& text) {
    // quiet_ is a count rather than a flag, so nested writes keep it raised until the outermost
    // one returns.
    ++quiet_;
    c_.view.SetText(control, text);
    --quiet_;
}

void EntryRules::PutChecked(ctl::Name control, bool checked) {
    ++quiet_;
    c_.view.SetChecked(control, checked);
    --quiet_;
}

void EntryRules::PutNumber(ctl::Name box, Currency value, int decimals) {
    // The view's decimal point is used, so the number reads the way the user types it.
    Put(box, FormatEntryNumber(value, decimals, c_.view.DecimalPoint()));
}

void EntryRules::SelectFieldText(ctl::Name box) {
    const std::string text = c_.view.Text(box);
    if (!text.empty()) c_.view.SelectText(box, 0, static_cast<int>(text.size()));
}

Currency EntryRules::NumberIn(ctl::Name box) const {
    // Text that does not parse also counts as 0.
    return ParseEntryNumber(c_.view.Text(box), c_.view.DecimalPoint()).value_or(Currency{});
}

std::string EntryRules::CodeIn(ctl::Name box) {
    const std::string typed = c_.view.Text(box);
    std::string code = TrimmedWord(typed);
    // Only ASCII a to z are raised to capitals; digits and other characters stay as they are, so
    // "ab-1" becomes "AB-1".
    for (char& ch : code) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    // The text is written back only when it differs, and through Put, so the correction is not
    // taken as the user's edit.
    if (code != typed) Put(box, code);
    return code;
}

bool EntryRules::Fail(const std::string& message, ctl::Name field, const char* tag) {
    // The tag is kept so that FocusErrorField can go back to the box later.
    r_.ErrorField = tag;
    c_.messages.Tell(message, Icon::kExclamation);
    Focus(field);
    SelectFieldText(field);
    // Returning false lets callers write return Fail(...) directly.
    return false;
}

void EntryRules::FocusErrorField() {
    static const std::map<std::string, ctl::Name, std::less<>> kFields = {
        {"Cust", ctl::txtCustomer}, {"Proj", ctl::txtProject}, {"Acti", ctl::txtActivity},
        {"BSta", ctl::cboBStatus},  {"Hrs", ctl::txtHours},    {"Rate", ctl::txtRate},
        {"Amt", ctl::txtAmount}};
    const auto it = kFields.find(r_.ErrorField);
    // An unknown or empty tag, like the one TakeTypedCodes sets, leaves the focus where it is.
    if (it != kFields.end()) Focus(it->second);
}

bool EntryRules::ValidateEntry() {
    r_.ErrorField.clear();
    // Typed codes are taken first because checking them can change the entry's codes before the
    // checks below read them.
    if (!TakeTypedCodes()) return false;
    TakePendingNumbers();
    const store::EntryRecord& e = r_.entry;
    const store::OptionSettings& o = options();
    if (e.Customer_Number.empty())
        return Fail(InvalidCode(ctl::txtCustomer), ctl::txtCustomer, "Cust");
    if (o.Project_Required() == "Y" && e.Project_Number.empty()) {
        return Fail(InvalidCode(ctl::txtProject), ctl::txtProject, "Proj");
    }
    if (e.Activity_Number.empty())
        return Fail(InvalidCode(ctl::txtActivity), ctl::txtActivity, "Acti");
    if (e.Billing_Status.empty()) return Fail("Invalid Billing Status.", ctl::cboBStatus, "BSta");
    // The numbers are the entry's own: a box the user did not type in is not read back, so a
    // number with more decimals than its box shows is kept as it was.
    if (!r_.expense()) {
        // A time entry needs non-zero hours whatever its status; an expense needs units, rate and
        // amount only with status "1", so an expense with status "2" passes with zeros.
        if (e.Hours.ticks == 0) return Fail("Invalid Hours.", ctl::txtHours, "Hrs");
    } else if (e.Billing_Status == "1") {
        if (e.Hours.ticks == 0) return Fail("Invalid Units.", ctl::txtHours, "Hrs");
        if (e.Rate.ticks == 0) return Fail("Invalid Rate.", ctl::txtRate, "Rate");
        // A zero amount sends the focus to the units box, because an expense's amount box is
        // locked.
        if (e.Amount.ticks == 0) return Fail("Invalid Amount.", ctl::txtHours, "Hrs");
    }
    return true;
}

std::string EntryRules::InvalidCode(ctl::Name box) const {
    return "Invalid " + TrimmedWord(CodeWord(box)) + " Code.";
}

bool EntryRules::TakeTypedCodes() {
    for (ctl::Name box :
         {ctl::txtCustomer, ctl::txtProject, ctl::txtActivity, ctl::txtMultiplierCode}) {
        // Only boxes typed into since they took the focus are checked; a box whose code passes is
        // skipped.
        if (typedSinceFocus_.count(box) == 0 || ValidateCode(box)) continue;
        if (f_.ExpenseRefused) {
            // The refusal has said why, and emptied the box.
            Focus(box);
            return false;
        }
        return Fail(InvalidCode(box), box, "");
    }
    return true;
}

void EntryRules::TakePendingNumbers() {
    for (ctl::Name box : {ctl::txtHours, ctl::txtRate, ctl::txtAmount}) {
        // Each box is read as leaving it would read it.
        if (typedSinceFocus_.count(box) != 0) NumberEntered(box);
    }
}

bool EntryRules::StoreEntry() {
    // The store commits a record whole or not at all; a refusal or an error leaves the entry
    // on screen, still changed, and says why.
    const auto refuse = [this](const std::string& why) {
        c_.messages.Tell("The entry was not saved: " + why, Icon::kExclamation);
        return false;
    };
    try {
        store::RecordStore& s = c_.databases.store();
        const store::Handle entries = c_.databases.handle(Db::kEntries);
        if (entries == 0) return refuse("the entries database is not open.");
        bool stored = false;
        if (c_.state.IsNew) {
            stored = c_.databases.AddEntry(r_.entry);
            // The id is taken from the store right after the add, so shownId names the new record.
            if (stored) c_.state.shownId = s.RecordId(entries);
        } else {
            s.MoveToId(entries, c_.state.shownId);
            // A record that is no longer in the entries database is refused rather than added
            // again.
            if (s.LastStatus(entries) != store::kStatusFound) {
                return refuse("it is no longer in the entries database.");
            }
            stored = c_.databases.UpdateEntry(r_.entry);
        }
        // Every refusal returns before Changed is cleared, so the entry stays marked as changed.
        if (!stored) return refuse("the entries database did not accept it.");
    } catch (const store::StoreError& e) {
        return refuse(std::string(e.what()) + " (error " + std::to_string(e.number()) + ").");
    }
    return true;
}

bool EntryRules::SaveEntry() {
    // The lookup flag is cleared whether or not the save succeeds.
    f_.lookupInProgress = false;
    // An unchanged entry skips validation and storing but still reloads the list.
    if (c_.state.Changed) {
        if (!ValidateEntry()) return false;
        if (!StoreEntry()) return false;
        c_.state.Changed = false;
    }
    // The list is not reloaded while it is already reloading.
    if (!c_.list.Reloading()) c_.list.ReloadList();
    return true;
}

void EntryRules::UndoEntry() {
    f_.lookupInProgress = false;
    // Nothing is written; the edits are dropped by reloading the list.
    c_.list.ReloadList();
}

void EntryRules::DeleteEntry() {
    if (locked_) return;  // Delete is disabled while the entry is locked
    if (!c_.state.IsNew) {
        // The question defaults to No, so only an explicit Yes deletes.
        if (c_.messages.Ask(kDeleteQuestion, Buttons::kYesNo, Icon::kQuestion, Answer::kNo) !=
            Answer::kYes) {
            return;
        }
        store::RecordStore& s = c_.databases.store();
        const store::Handle entries = c_.databases.handle(Db::kEntries);
        s.MoveToId(entries, c_.state.shownId);
        // If the record is no longer there, nothing is deleted, but the list is still reloaded.
        if (s.LastStatus(entries) == store::kStatusFound) s.DeleteRecord(entries, 2);
        c_.list.ReloadList(true);
        return;
    }
    // A new entry was never stored, so reloading the list is enough to discard it.
    c_.list.ReloadList();
}

}  // namespace horavel::app
