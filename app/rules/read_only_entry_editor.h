#pragma once
// The entry rules as far as they go today: a blank new entry, a stored entry's fields shown
// in the edit area, changes marked, and deleting a stored entry. Validation, billing and
// saving are not here yet: a save with changes pending says so and keeps them on screen.

#include "app/rules/entry_editor.h"

namespace horavel::app {

inline constexpr const char* kSavingNotAvailable =
    "Saving entries is not available in this version; the changes were not saved.";

class ReadOnlyEntryEditor : public EntryEditor {
  public:
    explicit ReadOnlyEntryEditor(EditorContext context) : c_(std::move(context)) {}

    void SetUpForCompany() override;
    void BlankNewEntry() override;
    bool ShowEntry(uint32_t uniqueId) override;
    bool SaveEntry() override;
    void UndoEntry() override { c_.reloadList(); }
    void DeleteEntry() override;
    void Edited(const EditEvent& event) override;

  private:
    void Show(const store::EntryRecord& entry);
    void MarkChanged();

    EditorContext c_;
};

// The caption of a billing status code: "Billable", "No Charge", "Do Not Bill" or empty.
std::string BillingStatusText(const std::string& code);
// The caption of a billing option code in the company's words; empty for "0" or unknown.
std::string BillingOptionText(const std::string& code, const store::OptionSettings& options);

}  // namespace horavel::app
