/*
 * Drives the sync-option window. Load copies the current company's Options record into a working
 * copy and remembers its fields and the company. It then fills in the captions, the checked
 * option, the description and the status panels. OptionClicked shows the chosen description and
 * writes the chosen code into the working copy. Accept writes that copy to the Options database
 * and unloads the window, Cancel unloads without writing, and Escape only hides. StillCurrent
 * compares what Load remembered with the database's present company and fields.
 */
#include "sync/sync_options_rules.h"

#include "store/options_record.h"
#include "sync/sync_option_texts.h"

namespace horavel::sync {

SyncOptionsRules::SyncOptionsRules(SyncOptionsView& view, store::Databases& databases,
                                   SyncMessages& messages)
    : view_(view), databases_(databases), messages_(messages) {}

void SyncOptionsRules::Load() {
    working_ = databases_.options();
    loadedFrom_ = working_.fields;
    company_ = databases_.currentCompany();
    const std::string& systemName = working_.AccountingSystemName();
    // Only options 1 and 2 get captions here, because only their texts depend on the system name.
    for (int i = 1; i <= 2; ++i) view_.SetOptionCaption(i, SyncOptionCaption(i, systemName));
    // The selection is read from the database's record. An unknown or empty code leaves no option
    // checked and clears the description.
    const int selected = SyncOptionIndex(databases_.options().SyncOption());
    if (selected >= 0) {
        view_.SetOptionChecked(selected);
        // The explicit call is needed because SetOptionChecked raises no click; without it the
        // description would stay empty.
        OptionClicked(selected);
    } else {
        view_.SetDescription("");
    }
    view_.SetStatusPanel(2, databases_.employee().number);
    view_.SetStatusPanel(3, databases_.currentCompany());
}

void SyncOptionsRules::OptionClicked(int index) {
    if (index < 0 || index >= kSyncOptionCount) return;
    view_.SetDescription(SyncOptionDescription(index, working_.AccountingSystemName()));
    // Field 13 is the fourteenth field, the stored sync code. Only the working copy changes here;
    // the database is written only by Accept.
    working_.fields[13] = SyncOptionCode(index);
}

void SyncOptionsRules::Accept() {
    // The stored copy becomes the working copy only once the database holds it.
    try {
        store::WriteOptions(databases_, working_);
    } catch (const store::StoreError& e) {
        // On a store error the message is shown as critical and the method returns before
        // unloading, so unloaded_ stays false and the window stays open for another Accept or a
        // Cancel.
        messages_.Tell(RunError::Other(e.number(), e.what()).Message(),
                       SyncMessages::Icon::kCritical);
        return;
    }
    unloaded_ = true;
    view_.Unload();
}

void SyncOptionsRules::Cancel() {
    unloaded_ = true;
    view_.Unload();
}

void SyncOptionsRules::Escape() {
    view_.Hide();
}

bool SyncOptionsRules::StillCurrent() const {
    return company_ == databases_.currentCompany() && loadedFrom_ == databases_.options().fields;
}

}  // namespace horavel::sync
