#pragma once
// The entry rules over a company in memory, driven as the user drives the window: a recording
// view, scripted boxes and lookups. Each rig is a whole program of its own, so a table of
// cases can give every case its own company.

#include "app/rules/entry_rules.h"
#include "app/tests/program_fixture.h"

namespace horavel::app::testing {

// A company for the rules: ABC with the small company's data, a no-charge customer, a
// no-charge activity whose default status is "No Charge", a second multiplier and one stored
// time entry for 01ACME/P100 (7.5 hours at 130).
store::fixtures::CompanyData RulesCompany();

class RulesRig {
  public:
    explicit RulesRig(const store::fixtures::CompanyData& company = RulesCompany());
    RulesRig(const RulesRig&) = delete;
    RulesRig& operator=(const RulesRig&) = delete;

    EntryRules& rules() { return *rules_; }
    EntryList& list() { return *program.entryList(); }
    FakeView& view() { return shell.window(); }
    const store::EntryRecord& entry() { return rules_->record().entry; }
    // The stored entries of the company, in file order.
    std::vector<store::EntryRecord> StoredEntries() {
        return testing::StoredEntries(program.databases());
    }
    // Types a code into a key box and leaves it with Tab.
    void EnterCode(std::string_view box, const std::string& code);

    TempFolder home{"horavel-rules"};
    std::string folder = home.path();
    store::testing::MemoryRecordStore memory;
    FakeShell shell;
    ScriptedMessages messages;
    FixedClock clock;
    RecordingSecondaryWindows secondary;
    EntryRules* rules_ = nullptr;
    Program program;
};

}  // namespace horavel::app::testing
