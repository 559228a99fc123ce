#pragma once
// A program over an in-memory store, with scripted boxes and a recording window.

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "app/tests/support/test_support.h"
#include "store/testing/memory_record_store.h"

namespace horavel::app::testing {

// Remembers which commands reached the secondary windows, and whether DialogOpen was set
// while each one ran. With `failure` set, each window fails with it as it opens.
class RecordingSecondaryWindows : public SecondaryWindows {
  public:
    std::vector<std::string> calls;
    std::vector<bool> dialogOpenDuring;
    const ProgramFlags* flags = nullptr;
    std::optional<store::StoreError> failure;
    bool filterApplied = false;
    ListFilter filterToApply;
    ListFilter summaryFilter;  // the filter the last summary was shown with
    void ShowConfiguration() override { Call("configure"); }
    void ShowSyncOptions() override { Call("sync options"); }
    void RunSynchronisation(const std::string& folder) override {
        Call("synchronise " + folder);
        if (onSync) onSync();
    }
    void ShowHoursSummary(const ListFilter& filter) override {
        Call("hours summary");
        summaryFilter = filter;
    }
    bool ShowTransactionFilter(ListFilter& filter) override {
        Call("filter");
        if (filterApplied) filter = filterToApply;
        return filterApplied;
    }
    bool ShowRestoreEntries() override {
        Call("restore entries");
        return entriesRestored;
    }
    void ShowExportEntries() override { Call("export entries"); }
    void CompanyShown() override { ++companiesShown; }
    void ListDated(codec::DateTime date) override { listDate = date; }
    int companiesShown = 0;
    codec::DateTime listDate;
    // Answers lookups from `lookupAnswers` in order, then with `lookupAnswer`, recording each
    // request.
    LookupResult ShowLookup(const LookupRequest& request) override {
        Call("lookup " + request.title);
        lookups.push_back(request);
        if (lookupAnswers.empty()) return lookupAnswer;
        LookupResult answer = lookupAnswers.front();
        lookupAnswers.pop_front();
        return answer;
    }
    std::function<void()> onSync;
    std::vector<LookupRequest> lookups;
    std::deque<LookupResult> lookupAnswers;
    LookupResult lookupAnswer;
    bool entriesRestored = false;

  private:
    void Call(std::string name) {
        calls.push_back(std::move(name));
        dialogOpenDuring.push_back(flags != nullptr && flags->DialogOpen);
        if (failure) throw *failure;
    }
};

class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() { secondary.flags = &program.flags(); }
    void WriteCompanies(std::vector<store::fixtures::CompanyData> companies) {
        store::fixtures::WriteCompanyList(memory, folder, companies);
        for (const auto& c : companies) store::fixtures::WriteCompany(memory, folder, c);
    }
    // The demo-like pair: ABC with three entries, XYZ with none.
    void WriteTwoCompanies() {
        auto abc = SmallCompany("ABC", "Abbott Consulting");
        abc.entries = {
            Entry("01BOLT", "P200", "CONS", codec::DateTime::FromCivil(2024, 3, 12), 30000, 1200000,
                  "Audit walk-through"),
            Entry("01ACME", "P100", "CONS", codec::DateTime::FromCivil(2024, 3, 4), 75000, 1300000,
                  "Retrofit planning"),
            Entry("01ACME", "", "MILE", codec::DateTime::FromCivil(2024, 3, 8), 420000, 5800,
                  "Site visit"),
        };
        WriteCompanies({abc, SmallCompany("XYZ", "Xylo Services")});
    }
    bool Start() { return program.Startup(); }
    EntryList& list() { return *program.entryList(); }
    FakeView& view() { return shell.window(); }

    // The lock file is real, so each test has a folder of its own; the data is in memory.
    TempFolder home{"horavel"};
    std::string folder = home.path();
    store::testing::MemoryRecordStore memory;
    FakeShell shell;
    ScriptedMessages messages;
    FixedClock clock;
    RecordingSecondaryWindows secondary;
    bool editorsFail = false;  // once set, every call of the entry rules fails
    Program program{memory,
                    folder,
                    shell,
                    messages,
                    clock,
                    secondary,
                    FailingWhen(editorsFail, EntryRulesEditors())};
};

}  // namespace horavel::app::testing
