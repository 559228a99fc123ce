#pragma once
// The rules of one time or expense entry while it is edited in the main window: showing it,
// checking each code against the company's reference databases, the billing status, option,
// rate and amount, reimbursement, approval and on-hold, refusing expenses the company does not
// allow, validating, saving, undoing and deleting. The window only renders and forwards; every
// decision is here, reached through the edit area's events.
//
// The family of routines lives in files of their own: entry_rules.cc (show, validate, save,
// undo, delete), entry_codes.cc (code boxes and their lookups), entry_approval.cc (approval,
// hold and lock), entry_billing.cc (billing status, option, rate and amount) and
// entry_events.cc (which event runs which routine, and where the focus goes).

#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/rules/control_names.h"
#include "app/rules/edit_record.h"
#include "app/rules/entry_editor.h"
#include "app/rules/numeric_mask.h"
#include "app/rules/reference_finder.h"

namespace horavel::app {

inline constexpr const char* kExpensesRefused = "You are not allowed to enter expenses.";
inline constexpr const char* kDeleteQuestion = "Delete this Entry?";

// The values of an entry as a user types them into the edit area: codes, then the billing
// status and option, the multiplier, the hours and the description. What is absent is left
// as the rules make it (the activity's default status, the rate rules' option).
struct EntryValues {
    std::optional<codec::DateTime> date;
    std::string customer, project, activity, multiplier;
    std::optional<std::string> billingStatus;  // code "1", "2" or "3"
    std::optional<std::string> billingOption;  // code "1" to "6"
    std::optional<std::string> hours;          // as typed, the number mask applies
    std::optional<std::string> description;
};

// What a code typed for a new entry, and not found, is told with: `what` is the company's
// term for the level (or "Multiplier").
inline std::string CodeNotFoundText(const std::string& what, const std::string& code) {
    return what + " code \"" + code + "\" was not found.";
}

class EntryRules : public EntryEditor {
  public:
    explicit EntryRules(EditorContext context);

    // EntryEditor
    void SetUpForCompany() override;
    void BlankNewEntry() override;
    bool ShowEntry(uint32_t uniqueId) override;
    bool SaveEntry() override;
    void UndoEntry() override;
    void DeleteEntry() override;
    void Edited(const EditEvent& event) override;
    void DuplicateEntry() override;

    // Types the values into the shown entry's boxes, each code checked as on leaving its
    // box and every rule run as for the user's typing. False, after a message saying which,
    // when a code is not found or the number does not fit its box; the entry is not saved.
    bool EnterValues(const EntryValues& values);

    const EditRecord& record() const { return r_; }
    const EditFlags& flags() const { return f_; }

    // The routines of the entry rules, run by the events above; open for the tests of each
    // rule family.
    void Show();  // fills the edit area from the edit record (and a stored entry)
    void ValidateCustomer();
    void ValidateProject();
    void ValidateActivity();
    void ValidateMultiplier();
    void LookupCode(CodeField field);
    // Returns whether the status was applied (false: unchanged, nothing to do).
    bool ApplyBillingStatus(bool fromKeyboard);
    void CheckExpensePermission();
    void ApproveEntry(bool ticked);
    void HoldEntry(bool ticked);
    void LockEntry();
    void UnlockEntry();
    bool ValidateEntry();
    void ShowBillingControls();

    // Billing rates and amounts.
    void FillBillingOptions(bool emptyFirst);
    bool ApplyBillingOption(bool fromKeyboard);
    void SetChargeFlags();
    void ChooseRateSource();
    void ApplyRateSource();
    void SetDefaultRate();
    void ComputeAmount();
    void HoursEntered();
    void RateEntered();
    void AmountEntered();

  private:
    const store::OptionSettings& options() const { return c_.databases.options(); }
    const store::EmployeeSettings& employee() const { return c_.databases.employee(); }
    bool billingShown() const;

    // Marks unsaved work: the company cannot change under it. Nothing while loading.
    void MarkChanged();
    // Writes a control's text or check from the rules: not an edit by the user.
    void Put(ctl::Name control, const std::string& text);
    void PutChecked(ctl::Name control, bool checked);
    void PutNumber(ctl::Name box, codec::Currency value, int decimals);
    void Enable(ctl::Name control, bool enabled) { c_.view.SetEnabled(control, enabled); }
    void Visible(ctl::Name control, bool visible) { c_.view.SetVisible(control, visible); }
    void Focus(ctl::Name control) { c_.view.Focus(control); }
    void SelectFieldText(ctl::Name box);
    // The number typed into a number box; "" and "." count as 0.
    codec::Currency NumberIn(ctl::Name box) const;
    // The code typed into a key box, in capitals without blanks around it.
    std::string CodeIn(ctl::Name box);

    void ShowMultiplierControls(bool visible);
    void ShowRateAndAmount(bool visible);
    void LockAmountBox();
    void SetProjectBoxEnabled(bool enabled);
    void SetLockedControls(bool locked);
    // Shows the entry again after a code change, with the billing status and, for a time
    // entry, the default rate applied; `flag` is the code's revalidating flag.
    void Revalidate(bool& flag);
    void TakeActivity(bool afterLookup);  // the activity's settings, after its code changed
    void RefuseExpense();
    void FocusErrorField();
    bool Fail(const std::string& message, ctl::Name field, const char* tag);
    // What was typed and not yet taken (OK by its shortcut, the window closed, both leaving
    // the focus where it was) is taken as leaving its box would take it: a code box is
    // checked, a number box read. False, with the message and the focus on the box, for a
    // code not found.
    bool TakeTypedCodes();
    void TakePendingNumbers();
    // The company's word for a code box's kind ("Billing Rate Multiplier" for the multiplier).
    std::string CodeWord(ctl::Name box) const;
    // "Invalid " + that word, without blanks around it, + " Code.".
    std::string InvalidCode(ctl::Name box) const;
    bool StoreEntry();

    // Events.
    void Changed(const EditEvent& event);
    void LostFocus(const EditEvent& event);
    void EnterPressed(const EditEvent& event);
    bool ValidateCode(ctl::Name box);  // runs the box's check; true when the code passed
    void RunMask(ctl::Name box);
    void NumberEntered(ctl::Name box);
    void FocusAfterActivity();

    EditorContext c_;
    ReferenceFinder finder_;
    EditRecord r_;
    EditFlags f_;
    // One mask per number box: a keystroke taken back restores that box's own last text.
    std::map<std::string, clsM90Mask, std::less<>> masks_;
    std::set<std::string, std::less<>> typedSinceFocus_;  // boxes the user changed
    int quiet_ = 0;                                       // >0 while the rules write into controls
    bool locked_ = false;  // the approved entry's controls are locked
};

// The editor the program makes for its entry list.
EditorFactory EntryRulesEditors();

}  // namespace horavel::app
