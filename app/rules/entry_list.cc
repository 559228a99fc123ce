#include "app/rules/entry_list.h"

#include <algorithm>

#include "app/rules/error_report.h"
#include "app/rules/formats.h"
#include "app/rules/raised_flag.h"

namespace horavel::app {

using store::Db;

EntryList::EntryList(EntryListView& view, store::Databases& databases, MessageService& messages,
                     const Clock& clock, SecondaryWindows& secondary, Frame& frame,
                     const EditorFactory& makeEditor)
    : view_(view),
      databases_(databases),
      messages_(messages),
      clock_(clock),
      secondary_(secondary),
      frame_(frame),
      editor_(makeEditor(EditorContext{view, databases, state_, messages, clock, secondary,
                                       frame.flags(), *this})) {}

void EntryList::ReloadList(bool deleting) {
    deleting_ = deleting;
    Load();
    deleting_ = false;
}

void EntryList::ShowRecordPosition() {
    if (const auto row = recordset_.RowOf(state_.shownId); row && !state_.IsNew) {
        ShowRecordPosition(*row);
    }
}

bool EntryList::Guarded(const std::function<void()>& event) {
    bool done = true;
    try {
        event();
    } catch (const std::exception& e) {
        ReportError(messages_, e);
        done = false;
    }
    ShowEntryMark();
    return done;
}

void EntryList::ShowEntryMark() {
    const EntryMark mark = state_.Changed  ? EntryMark::kChanged
                           : state_.Locked ? EntryMark::kLocked
                                           : EntryMark::kNone;
    if (mark == shownMark_) return;
    shownMark_ = mark;
    view_.SetEntryMark(mark);
}

void EntryList::Load(bool fromCompanyChange) {
    reloading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{reloading_};
    Guarded([&] {
        loadDate_ = clock_.Today();
        secondary_.ListDated(loadDate_);
        sortColumn_ = -1;
        ascending_ = true;
        if (frame_.flags().NeedsSync) {
            recordset_ = Recordset{Captions("Customer", "Project", "Activity"), {Row{}}, 0};
            view_.ShowRecordset(recordset_);
            state_.Loading = true;  // showing today's date is no edit
            view_.SetDate(loadDate_);
            state_.Loading = false;
            view_.SetEditAreaEnabled(false);
            return;
        }
        databases_.SyncInProgress = false;
        state_.Changed = false;
        if (!fromCompanyChange) {
            const std::vector<std::string> codes = databases_.CompanyCodes();
            if (databases_.currentCompany().empty()) {
                std::string last = databases_.LastCompany();
                if (last.empty() && !codes.empty()) last = codes.front();
                databases_.setCurrentCompany(last);
            }
            view_.SetCompanyList(codes, databases_.currentCompany());
        }
        if (shownCompany_ != databases_.currentCompany() || !databases_.companyDatabasesOpen()) {
            ShowCompany();
        }
        editor_->BlankNewEntry();

        auto filled = FillEntryList(databases_, filter_);
        if (!filled) {
            // Nothing of the previous list may stay on screen: its entries are no longer open.
            // The options are those of the company that failed, or none at all.
            const store::OptionSettings& options = databases_.options();
            recordset_ = Recordset{databases_.companyDatabasesOpen()
                                       ? Captions(options.Customer_Label(), options.Project_Label(),
                                                  options.Activity_Label())
                                       : Captions("Customer", "Project", "Activity"),
                                   {Row{}},
                                   0};
            view_.ShowRecordset(recordset_);
            view_.SetSelectionHighlight(false);
            view_.SetEditAreaEnabled(false);
            // Neither may the status bar keep the previous company's count, position or user.
            view_.SetStatusPanel(1, FoundText(recordset_));
            view_.SetStatusPanel(2, "");
            view_.SetStatusPanel(3, databases_.currentCompany());
            view_.SetStatusPanel(4, FormatListDate(loadDate_));
            messages_.Tell("Application cannot create a recordset.", Icon::kCritical);
            return;
        }
        recordset_ = std::move(*filled);
        view_.ShowRecordset(recordset_);
        view_.SetSelectionHighlight(recordset_.listed > 0);
        view_.SelectRow(-1);
        UpdateStatusBar();
    });
}

void EntryList::ShowCompany() {
    if (!shownCompany_.empty()) databases_.CloseAll();
    const std::string& company = databases_.currentCompany();
    view_.SetText("lblCompanyName", databases_.CompanyName(company));
    if (databases_.OpenCompanyDatabases()) {
        const store::OptionSettings& options = databases_.options();
        view_.SetText("lblCustomer", options.Customer_Label());
        view_.SetText("lblProject", options.Project_Label());
        view_.SetText("lblActivity", options.Activity_Label());
        databases_.LoadEmployee();
        view_.SetText("txtUser", databases_.employee().number);
        view_.SetText("lblUserName", databases_.employee().name);
    } else {
        // The words and the employee shown belonged to the previous company.
        view_.SetText("lblCustomer", "Customer");
        view_.SetText("lblProject", "Project");
        view_.SetText("lblActivity", "Activity");
        view_.SetText("txtUser", "");
        view_.SetText("lblUserName", "");
    }
    // The filter and what the lookup remembers belonged to the previous company.
    filter_ = {};
    secondary_.CompanyShown();
    shownCompany_ = company;
    editor_->SetUpForCompany();
}

void EntryList::UpdateStatusBar() {
    view_.SetStatusPanel(1, FoundText(recordset_));
    view_.SetStatusPanel(2, databases_.employee().number);
    view_.SetStatusPanel(3, databases_.currentCompany());
    view_.SetStatusPanel(4, FormatListDate(loadDate_));
}

void EntryList::ShowRecordPosition(int row) {
    const int count = databases_.store().RecordCount(databases_.handle(Db::kEntries));
    view_.SetStatusPanel(1, "Record " + std::to_string(row + 1) + " of " + std::to_string(count));
    view_.SetStatusPanel(2, databases_.employee().number);
    view_.SetStatusPanel(3, databases_.currentCompany());
    view_.SetStatusPanel(4, FormatListDate(loadDate_));
}

void EntryList::SelectShownEntry() {
    const auto row = state_.IsNew ? std::nullopt : recordset_.RowOf(state_.shownId);
    view_.SelectRow(row.value_or(-1));
}

bool EntryList::SaveQuestionAllowsLeaving() {
    if (!state_.Changed) return true;
    switch (messages_.Ask(kSaveQuestion, Buttons::kYesNoCancel, Icon::kQuestion)) {
        case Answer::kYes:
            return editor_->SaveEntry();
        case Answer::kNo:
            return true;
        default:
            return false;
    }
}

void EntryList::RowChosen(int row) {
    Guarded([&] {
        if (frame_.flags().DialogOpen || deleting_) return;
        const auto id = recordset_.IdOf(row);
        if (!id) return;
        if (state_.Changed) {
            const Answer answer =
                messages_.Ask(kSaveQuestion, Buttons::kYesNoCancel, Icon::kQuestion);
            // Cancel keeps whatever is being edited -- a new entry too, which has no row to go
            // back to -- so that a Cancel never throws work away.
            if (answer == Answer::kCancel || (answer == Answer::kYes && !editor_->SaveEntry())) {
                SelectShownEntry();
                return;
            }
        }
        ShowChosenEntry(*id);
    });
}

void EntryList::ShowChosenEntry(uint32_t id) {
    // New-entry mode ends only once the chosen entry is on screen: an entry that cannot be
    // shown leaves the edit area -- and what a save would do with it -- as it was, and the
    // grid's selection on what the edit area shows.
    const EditState before = state_;
    auto keepBefore = [&] {
        state_.IsNew = before.IsNew;
        state_.shownId = before.shownId;
        state_.Loading = before.Loading;
        SelectShownEntry();
    };
    bool shown = false;
    try {
        shown = editor_->ShowEntry(id);
    } catch (...) {
        keepBefore();
        throw;
    }
    if (!shown) {
        keepBefore();
        return;
    }
    state_.IsNew = false;
    state_.shownId = id;
    const int shownRow = recordset_.RowOf(id).value_or(-1);
    view_.SelectRow(shownRow);
}

void EntryList::HeaderClicked(int column) {
    Guarded([&] { SortBy(column); });
}

void EntryList::SortBy(int column) {
    if (recordset_.listed == 0 || column < 0 || column >= kColumnCount) return;
    if (column != sortColumn_) {
        if (sortColumn_ >= 0) view_.SetSortMark(sortColumn_, SortMark::kNone);
        ascending_ = true;
    } else {
        ascending_ = !ascending_;
    }
    SortRows(recordset_, column, ascending_);
    view_.ShowRecordset(recordset_);
    view_.SetSelectionHighlight(true);
    view_.SetSortMark(column, ascending_ ? SortMark::kUp : SortMark::kDown);
    sortColumn_ = column;
    if (!state_.IsNew) {
        if (const auto row = recordset_.RowOf(state_.shownId)) {
            view_.SelectRow(*row);
            view_.ScrollRowToTop(std::max(*row - 1, 0));
            ShowRecordPosition(*row);
            return;
        }
    }
    view_.SelectRow(-1);
}

void EntryList::CompanyBoxChosen() {
    if (!companyTyping_) Guarded([&] { ChangeCompany(); });
}

void EntryList::CompanyBoxEnter() {
    companyTyping_ = false;
    Guarded([&] { ChangeCompany(); });
}

void EntryList::ChangeCompany() {
    // The box is disabled while an entry has unsaved changes; a change arriving anyway must
    // not drop that work.
    if (state_.Changed || frame_.flags().NeedsSync) return;
    databases_.setCurrentCompany(view_.CompanyBoxText());
    Load(true);
}

void EntryList::Edited(const EditEvent& event) {
    Guarded([&] { editor_->Edited(event); });
}

void EntryList::RunModal(const std::function<void()>& show) {
    // The flag falls with the window, however the window ends: left set, no row could be
    // chosen again.
    const RaisedFlag open(frame_.flags().DialogOpen);
    show();
}

bool EntryList::CompanyOpen() const {
    // With no company open (a synchronisation is needed) the summary and the filter have no
    // databases to read.
    return !frame_.flags().NeedsSync && databases_.companyDatabasesOpen();
}

void EntryList::ButtonClicked(std::string_view button) {
    Guarded([&] { Command(button); });
}

void EntryList::Command(std::string_view button) {
    if (button == "cmdOK") {
        editor_->SaveEntry();
    } else if (button == "cmdUndo") {
        editor_->UndoEntry();
    } else if (button == "cmdDel") {
        editor_->DeleteEntry();
    } else if (button == "cmdHrsSumm") {
        if (!CompanyOpen() || !SaveQuestionAllowsLeaving()) return;
        Load();
        RunModal([&] { secondary_.ShowHoursSummary(filter_); });
    } else if (button == "cmdTransFilter") {
        if (!CompanyOpen() || !SaveQuestionAllowsLeaving()) return;
        Load();
        bool applied = false;
        RunModal([&] { applied = secondary_.ShowTransactionFilter(filter_); });
        if (applied) Load();
    } else if (button == "cmdSync") {
        if (!SaveQuestionAllowsLeaving()) return;
        state_.Changed = false;
        frame_.Synchronise();
    }
}

void EntryList::MenuChosen(std::string_view menu) {
    Guarded([&] {
        if (menu == "mnuConfigure") {
            RunModal([&] { secondary_.ShowConfiguration(); });
        } else if (menu == "mnuSync") {
            RunModal([&] { secondary_.ShowSyncOptions(); });
        } else if (menu == "mnuDeleteDatabases") {
            frame_.DeleteDatabases();
        } else if (menu == "mnuRestoreEntries") {
            if (!SaveQuestionAllowsLeaving()) return;
            bool restored = false;
            RunModal([&] { restored = secondary_.ShowRestoreEntries(); });
            if (restored) Load();
        } else if (menu == "mnuExportEntries") {
            // The entry being edited goes into the file only once it is saved.
            if (!SaveQuestionAllowsLeaving()) return;
            RunModal([&] { secondary_.ShowExportEntries(); });
        } else if (menu == "mnuDuplicateEntry") {
            // The stored entry is copied as it is stored: unsaved edits are saved or dropped
            // first, as on leaving it.
            if (state_.IsNew || !CompanyOpen()) return;
            const uint32_t id = state_.shownId;
            if (!SaveQuestionAllowsLeaving()) return;
            ShowChosenEntry(id);
            if (state_.IsNew || state_.shownId != id) return;
            editor_->DuplicateEntry();
            SelectShownEntry();
        } else if (menu == "mnuWeekSheet") {
            // The sheet stores each change itself; the list shows them once it has closed.
            if (!CompanyOpen() || !SaveQuestionAllowsLeaving()) return;
            std::optional<uint32_t> chosen;
            RunModal([&] { chosen = secondary_.ShowWeekSheet(loadDate_); });
            Load();
            if (const auto row = chosen ? recordset_.RowOf(*chosen) : std::nullopt) {
                view_.SelectRow(*row);
                ShowChosenEntry(*chosen);
            }
        }
    });
}

// A failure while leaving keeps the window, and with it whatever was being edited.
bool EntryList::EscapePressed() {
    bool leave = false;
    Guarded([&] {
        leave = SaveQuestionAllowsLeaving();
        if (leave) state_.Changed = false;
    });
    return leave;
}

bool EntryList::CloseRequested() {
    bool leave = false;
    Guarded([&] { leave = SaveQuestionAllowsLeaving(); });
    return leave;
}

void EntryList::WindowEnded() {
    Guarded([&] { frame_.WindowEnded(); });
}

}  // namespace horavel::app
