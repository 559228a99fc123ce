#pragma once
// Stand-ins for the program's seams in tests: scripted message boxes, a fixed clock, a view
// that records what the rules showed, a shell, and small companies to list.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/rules/program.h"
#include "app/rules/read_only_entry_editor.h"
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

// Records the state the rules left the window in.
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
    std::map<std::string, bool, std::less<>> checked, enabled, visible, menus;
    codec::DateTime date;
    bool editAreaEnabled = true;
    std::string panels[5];
    std::string focused;
    MainWindowEvents* events = nullptr;
    bool showing = false;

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
    void SetText(std::string_view c, const std::string& t) override { texts[std::string(c)] = t; }
    void SetItems(std::string_view c, const std::vector<std::string>& i) override {
        items[std::string(c)] = i;
    }
    void SetChecked(std::string_view c, bool on) override { checked[std::string(c)] = on; }
    void SetDate(codec::DateTime d) override { date = d; }
    void SetEnabled(std::string_view c, bool on) override { enabled[std::string(c)] = on; }
    void SetVisible(std::string_view c, bool on) override { visible[std::string(c)] = on; }
    void SetEditAreaEnabled(bool on) override { editAreaEnabled = on; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void SetMenuEnabled(std::string_view m, bool on) override { menus[std::string(m)] = on; }
    void Focus(std::string_view c) override { focused = c; }
    void FocusNext() override { focused = "(next)"; }

    // The shown recordset's column, top to bottom.
    std::vector<std::string> Column(int column) const;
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

// The interim entry rules, as the program makes them.
EditorFactory ReadOnlyEditors();
// The rules `inner` makes, except that once `failing` is set every call throws a StoreError, as
// the rules do when the store under them fails.
EditorFactory FailingWhen(const bool& failing, EditorFactory inner);

// A company with two customers, two projects, a time and an expense activity, an employee
// who sees billing, and no entries.
store::fixtures::CompanyData SmallCompany(const std::string& code, const std::string& name);
store::EntryRecord Entry(std::string customer, std::string project, std::string activity,
                         codec::DateTime date, int64_t hoursTicks, int64_t rateTicks,
                         std::string description);

}  // namespace horavel::app::testing
