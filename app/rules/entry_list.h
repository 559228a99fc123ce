#pragma once
// The rules of the main window: loading and filling the entry list, sorting it, the status
// bar, choosing rows, changing company, and routing the edit area's events to the entry rules.

#include <functional>
#include <memory>
#include <string>

#include "app/rules/entry_editor.h"
#include "app/rules/entry_list_fill.h"
#include "app/rules/frame.h"
#include "app/rules/main_window_events.h"
#include "app/rules/secondary_windows.h"

namespace horavel::app {

inline constexpr const char* kSaveQuestion = "Do you want to save changes?";

class EntryList : public MainWindowEvents, private EntryListHost {
  public:
    EntryList(EntryListView& view, store::Databases& databases, MessageService& messages,
              const Clock& clock, SecondaryWindows& secondary, Frame& frame,
              const EditorFactory& makeEditor);

    // Rebuilds the list and the edit area. A company change keeps the company box as it is.
    void Load(bool fromCompanyChange = false);

    const Recordset& recordset() const { return recordset_; }
    const std::string& shownCompany() const { return shownCompany_; }
    EditState& state() { return state_; }
    ListFilter& filter() { return filter_; }

    void RowChosen(int row) override;
    void HeaderClicked(int column) override;
    void CompanyBoxPressed() override { companyTyping_ = false; }
    void CompanyBoxTyped() override { companyTyping_ = true; }
    void CompanyBoxChosen() override;
    void CompanyBoxEnter() override;
    void Edited(const EditEvent& event) override;
    void ButtonClicked(std::string_view button) override;
    void MenuChosen(std::string_view menu) override;
    bool EscapePressed() override;
    bool CloseRequested() override;
    void WindowEnded() override;

  private:
    // EntryListHost
    void ReloadList(bool deleting) override;
    bool Reloading() const override { return reloading_; }
    void ShowRecordPosition() override;
    codec::DateTime ListDate() const override { return loadDate_; }

    // Every event of the window runs through here: an error ends the event, reaches the user
    // as "Error n; text" with the critical icon and never the window's event loop. False when
    // the event ended that way.
    bool Guarded(const std::function<void()>& event);
    // Brings the window's mark of the shown entry up to date after an event.
    void ShowEntryMark();
    // Asks the save question when there are unsaved changes; true when the user may leave
    // the entry (no changes, "No", or "Yes" and the save succeeded).
    bool SaveQuestionAllowsLeaving();
    bool CompanyOpen() const;
    void ChangeCompany();
    void ShowCompany();
    void SortBy(int column);
    void Command(std::string_view button);
    void ShowChosenEntry(uint32_t id);
    void UpdateStatusBar();
    void ShowRecordPosition(int row);
    void SelectShownEntry();
    void RunModal(const std::function<void()>& show);

    EntryListView& view_;
    store::Databases& databases_;
    MessageService& messages_;
    const Clock& clock_;
    SecondaryWindows& secondary_;
    Frame& frame_;
    EditState state_;
    EntryMark shownMark_ = EntryMark::kNone;
    std::unique_ptr<EntryEditor> editor_;

    Recordset recordset_;
    std::string shownCompany_;
    ListFilter filter_;
    codec::DateTime loadDate_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    bool companyTyping_ = false;
    bool reloading_ = false;
    bool deleting_ = false;  // the list follows a deleted entry: no row is chosen meanwhile
};

}  // namespace horavel::app
