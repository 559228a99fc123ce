#pragma once
// Stand-ins for the program's seams in tests: scripted message boxes, a fixed clock, a view
// that records what the rules showed, a shell, and small companies to list.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/rules/entry_rules.h"
#include "app/rules/program.h"
#include "store/fixtures/company_writer.h"

namespace horavel::app::testing {

struct AskedMessage {
    std::string text;
    Buttons buttons;
    Icon icon;
    Answer defaultAnswer;
};

// Answers questions from a script, in order; a box with only OK needs no answer. Every box
// shown is recorded.
class ScriptedMessages : public MessageService {
  public:
    std::deque<Answer> answers;
    std::vector<AskedMessage> asked;
    std::vector<std::string> unanswered;  // questions asked with the script empty

    Answer Ask(const std::string& text, Buttons buttons, Icon icon,
               Answer defaultAnswer = Answer::kOk) override;
    std::vector<std::string> texts() const;
};

class FixedClock : public Clock {
  public:
    codec::DateTime today = codec::DateTime::FromCivil(2024, 3, 15);
    codec::DateTime Today() const override { return today; }
};

// Records the state the rules left the window in, and behaves as the real window does where
// the rules rely on it: setting a box's, list's or check's value raises its change event when
// the value changes, a list shows only an item it holds, focus moves raise the focus events
// (a move asked for while focus is leaving a control happens once that has ended), and Tab
// follows the window's order over enabled, visible tab stops. A name the real window lacks
// fails the test.
class FakeView : public MainWindow {
  public:
    const Recordset* shown = nullptr;
    int recordsetsShown = 0;
    std::map<int, SortMark> marks;
    bool highlight = false;
    int selectedRow = -1;
    int topRow = -1;
    std::vector<std::string> companies;
    std::string companyBox;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::vector<std::string>, std::less<>> items;
    std::map<std::string, bool, std::less<>> checked, enabled, visible, menus, locked, tabStop;
    std::map<std::string, std::pair<int, int>, std::less<>> selection;  // start, length
    codec::DateTime date;
    bool editAreaEnabled = true;
    EntryMark entryMark = EntryMark::kNone;
    std::string panels[5];
    std::string focused;
    MainWindowEvents* events = nullptr;
    bool showing = false;

    FakeView();
    ~FakeView() override;
    void Bind(MainWindowEvents* e) override { events = e; }
    void Show() override { showing = true; }
    void ShowRecordset(const Recordset& r) override;
    void SetSortMark(int column, SortMark mark) override { marks[column] = mark; }
    void SetSelectionHighlight(bool on) override { highlight = on; }
    void SelectRow(int row) override { selectedRow = row; }
    void ScrollRowToTop(int row) override { topRow = row; }
    void SetCompanyList(const std::vector<std::string>& codes,
                        const std::string& selected) override;
    std::string CompanyBoxText() const override { return companyBox; }
    void SetText(std::string_view c, const std::string& t) override;
    std::string Text(std::string_view c) const override;
    bool Checked(std::string_view c) const override;
    void SetItems(std::string_view c, const std::vector<std::string>& i) override;
    void SetCurrentIndex(std::string_view c, int index) override;
    void SetChecked(std::string_view c, bool on) override;
    void SetDate(codec::DateTime d) override;
    void SelectText(std::string_view c, int start, int length) override;
    void SetEnabled(std::string_view c, bool on) override { enabled[Known(c)] = on; }
    void SetVisible(std::string_view c, bool on) override { visible[Known(c)] = on; }
    void SetLocked(std::string_view c, bool on) override { locked[Known(c)] = on; }
    void SetEntryMark(EntryMark m) override { entryMark = m; }
    void SetTabStop(std::string_view c, bool on) override { tabStop[Known(c)] = on; }
    MaskedBox& NumberBox(std::string_view c) override;
    std::string DecimalPoint() const override { return decimalPoint; }
    std::string decimalPoint = ".";  // the user's locale's
    void SetEditAreaEnabled(bool on) override { editAreaEnabled = on; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void SetMenuEnabled(std::string_view m, bool on) override;
    void Focus(std::string_view c) override;
    void FocusNext() override;

    // The user at the keyboard or mouse, through the events the real window raises.
    void Type(std::string_view box, const std::string& text);  // focus, then the new text
    void PressEnter(std::string_view control);
    void Click(std::string_view control);  // a check box toggled, a button or lookup pressed
    void Choose(std::string_view combo, const std::string& item);  // with the mouse
    void Leave();  // Tab away from the focused control

    bool IsEnabled(std::string_view c) const { return Flag(enabled, c); }
    bool IsVisible(std::string_view c) const { return Flag(visible, c); }
    // The shown recordset's column, top to bottom.
    std::vector<std::string> Column(int column) const;

  private:
    class Box;
    std::string Known(std::string_view c) const;
    static bool Flag(const std::map<std::string, bool, std::less<>>& m, std::string_view c);
    void Raise(std::string_view c, EditEvent::Kind kind, bool fromKeyboard = false);
    void MoveFocus(const std::string& to);

    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
    std::map<std::string, int, std::less<>> carets_;
    bool leaving_ = false;
    std::string pendingFocus_;
};

class FakeShell : public Shell {
  public:
    std::vector<std::unique_ptr<FakeView>> windows;  // every window created, in order
    int destroyed = 0;
    bool quit = false;

    MainWindow& CreateMainWindow() override;
    void DestroyMainWindow() override { ++destroyed; }
    void Quit() override { quit = true; }
    FakeView& window() { return *windows.back(); }
};

// A fresh folder under the test's temporary directory, removed with everything in it when the
// object goes. Declare it before whatever keeps files in it open.
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The rules `inner` makes, except that once `failing` is set every call throws a StoreError, as
// the rules do when the store under them fails.
EditorFactory FailingWhen(const bool& failing, EditorFactory inner);

// A company with two customers, two projects, a time and an expense activity, an employee
// who sees billing, and no entries.
store::fixtures::CompanyData SmallCompany(const std::string& code, const std::string& name);
// The entries of the current company's entries database, in file order, read through the
// program's own handle.
std::vector<store::EntryRecord> StoredEntries(store::Databases& databases);
// An amount of money, hours or a factor, as the currency it is stored as.
codec::Currency Money(double value);

store::EntryRecord Entry(std::string customer, std::string project, std::string activity,
                         codec::DateTime date, int64_t hoursTicks, int64_t rateTicks,
                         std::string description);

}  // namespace horavel::app::testing
