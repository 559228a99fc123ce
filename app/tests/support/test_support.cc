#include "app/tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "app/rules/formats.h"

namespace horavel::app::testing {

// Every call is recorded first, even OK-only boxes, which answer kOk without using the script.
Answer ScriptedMessages::Ask(const std::string& text, Buttons buttons, Icon icon,
                             Answer defaultAnswer) {
    asked.push_back({text, buttons, icon, defaultAnswer});
    if (buttons == Buttons::kOk) return Answer::kOk;
    // With the script run out, the question is noted in unanswered and treated as cancelled.
    if (answers.empty()) {
        unanswered.push_back(text);
        return Answer::kCancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> ScriptedMessages::texts() const {
    std::vector<std::string> all;
    for (const auto& m : asked) all.push_back(m.text);
    return all;
}

namespace {

using Kind = EditEvent::Kind;

// The real window's Tab order over the edit area and the buttons below it.
constexpr std::string_view kTabOrder[] = {
    ctl::dtpDate,     ctl::txtCustomer, ctl::txtProject,        ctl::txtActivity,
    ctl::cboBStatus,  ctl::cboBOption,  ctl::txtMultiplierCode, ctl::txtMultiplierFactor,
    ctl::txtHours,    ctl::txtRate,     ctl::txtAmount,         ctl::chkReimburse,
    ctl::chkApproved, ctl::chkOnHold,   ctl::txtDescription,    ctl::cmdOK,
    ctl::cmdUndo,     ctl::cmdDel,      ctl::cmdHrsSumm,        ctl::cmdTransFilter,
    ctl::cmdSync,
};

bool Starts(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

}  // namespace

// A number box as the mask sees it: setting its text is setting the box's text.
class FakeView::Box : public MaskedBox {
  public:
    Box(FakeView& view, std::string name) : view_(view), name_(std::move(name)) {}
    std::string Text() const override { return view_.Text(name_); }
    // With no caret recorded, the caret stands after the last character: text "12.5" gives 4.
    int CaretPosition() const override {
        const auto it = view_.carets_.find(name_);
        return it == view_.carets_.end() ? static_cast<int>(Text().size()) : it->second;
    }
    void SetText(const std::string& text) override {
        view_.carets_.erase(name_);
        view_.SetText(name_, text);
    }
    void SetCaretPosition(int position) override { view_.carets_[name_] = position; }

  private:
    FakeView& view_;
    std::string name_;
};

FakeView::FakeView() = default;
FakeView::~FakeView() = default;

// An unknown control fails the test, but its name is still returned so the test runs on.
std::string FakeView::Known(std::string_view c) const {
    if (!ctl::IsMainWindowControl(c)) ADD_FAILURE() << "the main window has no control " << c;
    return std::string(c);
}

// A control missing from the map counts as on, so controls start enabled, visible and tab stops
// until the rules say otherwise.
bool FakeView::Flag(const std::map<std::string, bool, std::less<>>& m, std::string_view c) {
    const auto it = m.find(c);
    return it == m.end() || it->second;
}

// Events go nowhere until the rules have called Bind; each event carries the control's text at the
// moment it is raised.
void FakeView::Raise(std::string_view c, Kind kind, bool fromKeyboard) {
    if (events == nullptr) return;
    events->Edited(EditEvent{std::string(c), kind, Text(c), fromKeyboard});
}

// Only the address is kept, so Column reads the recordset as it stands then.
void FakeView::ShowRecordset(const Recordset& r) {
    shown = &r;
    ++recordsetsShown;
    marks.clear();
}

void FakeView::SetCompanyList(const std::vector<std::string>& codes, const std::string& selected) {
    companies = codes;
    companyBox = selected;
}

void FakeView::SetText(std::string_view c, const std::string& t) {
    std::string name = Known(c);
    std::string text = t;
    // A combo shows only an item it holds, so text not in its list blanks it.
    if (Starts(name, "cbo")) {
        const auto& list = items[name];
        if (std::find(list.begin(), list.end(), text) == list.end()) text.clear();
    }
    const bool changed = texts[name] != text;
    texts[name] = text;
    // Only text and combo boxes raise a change here, and only when the stored text differs.
    if (changed && (Starts(name, "txt") || Starts(name, "cbo"))) Raise(name, Kind::kChanged);
}

std::string FakeView::Text(std::string_view c) const {
    const auto it = texts.find(Known(c));
    return it == texts.end() ? std::string() : it->second;
}

bool FakeView::Checked(std::string_view c) const {
    const auto it = checked.find(Known(c));
    return it != checked.end() && it->second;
}

void FakeView::SetItems(std::string_view c, const std::vector<std::string>& i) {
    const std::string name = Known(c);
    items[name] = i;
    texts[name].clear();  // the window fills the list quietly and chooses nothing
}

void FakeView::SetCurrentIndex(std::string_view c, int index) {
    const std::string name = Known(c);
    const auto& list = items[name];
    // An index outside the list, -1 included, blanks the combo.
    const std::string text =
        index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
    const bool changed = texts[name] != text;
    texts[name] = text;
    if (changed) Raise(name, Kind::kChanged);
}

void FakeView::SetChecked(std::string_view c, bool on) {
    const std::string name = Known(c);
    const bool changed = Checked(name) != on;
    checked[name] = on;
    if (changed) Raise(name, Kind::kChanged);
}

void FakeView::SetDate(codec::DateTime d) {
    const bool changed = date != d;
    date = d;
    // The text is rewritten even when the date is equal; only a differing date raises the change.
    texts[std::string(ctl::dtpDate)] = FormatListDate(d);
    if (changed) Raise(ctl::dtpDate, Kind::kChanged);
}

void FakeView::SelectText(std::string_view c, int start, int length) {
    selection[Known(c)] = {start, length};
    // The caret goes to the end of the selection: start 2 and length 3 leave it at 5.
    carets_[std::string(c)] = start + length;
}

MaskedBox& FakeView::NumberBox(std::string_view c) {
    const std::string name = Known(c);
    auto& box = boxes_[name];
    // Made on first use and owned by the map, so the reference lasts as long as the view.
    if (!box) box = std::make_unique<Box>(*this, name);
    return *box;
}

void FakeView::SetMenuEnabled(std::string_view m, bool on) {
    if (!ctl::IsMainWindowMenu(m)) ADD_FAILURE() << "the main window has no menu " << m;
    menus[std::string(m)] = on;
}

void FakeView::MoveFocus(const std::string& to) {
    if (to == focused) return;
    // While the old control's lost-focus handlers run, leaving_ makes Focus store a request
    // instead of nesting a second move inside this one.
    if (!focused.empty()) {
        leaving_ = true;
        Raise(focused, Kind::kLostFocus);
        leaving_ = false;
    }
    focused = to;
    Raise(focused, Kind::kGotFocus);
    // A focus asked for during lost-focus happens only after the new control has got focus, with
    // its own lost and got pair.
    if (!pendingFocus_.empty()) {
        const std::string next = std::move(pendingFocus_);
        pendingFocus_.clear();
        Focus(next);
    }
}

void FakeView::Focus(std::string_view c) {
    const std::string name = Known(c);
    if (!IsEnabled(name) || !IsVisible(name)) return;  // as the window refuses it
    if (leaving_) {
        pendingFocus_ = name;
        return;
    }
    MoveFocus(name);
}

void FakeView::FocusNext() {
    const auto begin = std::begin(kTabOrder);
    const auto end = std::end(kTabOrder);
    auto at = std::find(begin, end, focused);
    const size_t count = std::size(kTabOrder);
    // If no control in the order is enabled, visible and a tab stop, focus stays where it was.
    for (size_t step = 1; step <= count; ++step) {
        // Off the order, as with nothing focused, the search starts at the first control;
        // otherwise after the current one, wrapping: from txtDescription (14), step 1 reaches
        // cmdOK (15), and step 21 is the current control itself.
        const size_t index = at == end ? step - 1 : (at - begin + step) % count;
        const std::string_view next = kTabOrder[index];
        if (IsEnabled(next) && IsVisible(next) && Flag(tabStop, next)) {
            MoveFocus(std::string(next));
            return;
        }
    }
}

void FakeView::Type(std::string_view box, const std::string& text) {
    const std::string name = Known(box);
    // A disabled, hidden or locked box fails the test instead of taking the text.
    if (!IsEnabled(name) || !IsVisible(name) || (locked.count(name) != 0 && locked[name])) {
        ADD_FAILURE() << "the user cannot type into " << name;
        return;
    }
    Focus(box);
    // The same text raises nothing though focus has moved; a new text drops the caret and raises a
    // keyboard change.
    if (texts[name] == text) return;
    texts[name] = text;
    carets_.erase(name);
    Raise(name, Kind::kChanged, true);
}

void FakeView::PressEnter(std::string_view control) {
    Raise(Known(control), Kind::kEnter);
}

void FakeView::Click(std::string_view control) {
    const std::string name = Known(control);
    if (!IsEnabled(name) || !IsVisible(name)) {
        ADD_FAILURE() << "the user cannot click " << name;
        return;
    }
    // A check box takes focus, flips, then raises change before click.
    if (Starts(name, "chk")) {
        Focus(name);
        checked[name] = !Checked(name);
        Raise(name, Kind::kChanged);
        Raise(name, Kind::kClicked);
    } else if (name == ctl::cmdCustomer || name == ctl::cmdProject || name == ctl::cmdActivity ||
               name == ctl::cmdMultiplier) {
        // The four lookup buttons raise a lookup event for their control and take no focus.
        Raise(name, Kind::kLookup);
    } else if (events != nullptr) {
        // Other buttons take focus first and reach ButtonClicked only when events are bound.
        Focus(name);
        events->ButtonClicked(name);
    }
}

void FakeView::Choose(std::string_view combo, const std::string& item) {
    Focus(combo);
    SetText(combo, item);
    Raise(combo, Kind::kClicked);
}

void FakeView::Leave() {
    FocusNext();
}

std::vector<std::string> FakeView::Column(int column) const {
    std::vector<std::string> values;
    if (shown == nullptr) return values;
    for (const Row& row : shown->rows) values.push_back(row[column]);
    return values;
}

MainWindow& FakeShell::CreateMainWindow() {
    windows.push_back(std::make_unique<FakeView>());
    return *windows.back();
}

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, hence the pattern's own writable buffer;
    // failure throws, since tests cannot run without the folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

class FailingEditor : public EntryEditor {
  public:
    FailingEditor(const bool& failing, std::unique_ptr<EntryEditor> inner)
        : failing_(failing), inner_(std::move(inner)) {}
    // Each override calls Check first through the comma operator, so a set flag throws before the
    // wrapped rules see the call.
    void SetUpForCompany() override { Check(), inner_->SetUpForCompany(); }
    void BlankNewEntry() override { Check(), inner_->BlankNewEntry(); }
    bool ShowEntry(uint32_t uniqueId) override { return Check(), inner_->ShowEntry(uniqueId); }
    bool SaveEntry() override { return Check(), inner_->SaveEntry(); }
    void UndoEntry() override { Check(), inner_->UndoEntry(); }
    void DeleteEntry() override { Check(), inner_->DeleteEntry(); }
    void Edited(const EditEvent& event) override { Check(), inner_->Edited(event); }

  private:
    void Check() const {
        if (failing_) throw store::StoreError(3012, "write failed: No space left on device");
    }
    // A reference, so the test can set the flag after the editor is made; the bool must outlive
    // the editor.
    const bool& failing_;
    std::unique_ptr<EntryEditor> inner_;
};

}  // namespace

EditorFactory FailingWhen(const bool& failing, EditorFactory inner) {
    return [&failing, inner = std::move(inner)](EditorContext context) {
        return std::unique_ptr<EntryEditor>(
            std::make_unique<FailingEditor>(failing, inner(std::move(context))));
    };
}

store::fixtures::CompanyData SmallCompany(const std::string& code, const std::string& name) {
    store::fixtures::CompanyData c;
    c.code = code;
    c.name = name;
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"007", "Dana Whitcombe", "Y", "N", "N", "3", {950000}};
    c.divisions = {{"01", {1200000}}};
    c.multipliers = {{"01", "Overtime", {15000}}};
    c.customers = {{"01ACME", "Acme Tooling", "01", "N", {1100000}},
                   {"01BOLT", "Bolt & Sons", "01", "N", {1000000}}};
    c.projects = {{"01ACME", "P100", "Line retrofit", {1300000}},
                  {"01BOLT", "P200", "Warehouse audit", {1200000}}};
    c.activities = {{"CONS", "Consulting", "N", "N", "1", {1250000}},
                    {"MILE", "Mileage", "Y", "N", "1", {5800}}};
    return c;
}

std::vector<store::EntryRecord> StoredEntries(store::Databases& databases) {
    std::vector<store::EntryRecord> entries;
    store::RecordStore& s = databases.store();
    const store::Handle h = databases.handle(store::Db::kEntries);
    // This moves the program's own entries handle through every record, leaving it at the end.
    for (s.MoveFirst(h); !s.AtEnd(h); s.MoveNext(h)) {
        store::EntryRecord e;
        databases.ReadEntry(e);
        entries.push_back(e);
    }
    return entries;
}

codec::Currency Money(double value) {
    // Adding plus or minus 0.5 before the cast, which truncates toward zero, rounds half away from
    // zero: a scaled 2.5 becomes 3 and a scaled -2.5 becomes -3.
    return {static_cast<int64_t>(value * codec::Currency::kScale + (value < 0 ? -0.5 : 0.5))};
}

store::EntryRecord Entry(std::string customer, std::string project, std::string activity,
                         codec::DateTime date, int64_t hoursTicks, int64_t rateTicks,
                         std::string description) {
    store::EntryRecord e;
    e.Customer_Number = std::move(customer);
    e.Project_Number = std::move(project);
    e.Activity_Number = std::move(activity);
    e.Date = date;
    e.Billing_Status = "1";
    e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
    e.Billing_Option = "4";
    e.Hours = {hoursTicks};
    e.Rate = {rateTicks};
    // Hours times rate is rescaled once: 2 hours at a rate of 3 are 2 times kScale and 3 times
    // kScale ticks, whose product over kScale is 6 times kScale.
    e.Amount = {hoursTicks * rateTicks / codec::Currency::kScale};
    e.Multiplier_Factor = {codec::Currency::kScale};
    e.Description = std::move(description);
    return e;
}

}  // namespace horavel::app::testing
