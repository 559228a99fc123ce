/*
 * Tests the sync option texts and SyncOptionsRules driving a view over a company's Options record.
 * Load fills the two captions that name the accounting system, checks the stored option, shows its
 * description and fills the status panels; OptionClicked changes the choice and its description.
 * Accept writes the code to the current company's Options record and unloads the window, while
 * Escape only hides it and Cancel writes nothing. StillCurrent tells whether the window still
 * matches the selected company, and a refused write leaves the window open and the stored code
 * unchanged.
 */
#include <gtest/gtest.h>

#include <map>

#include "sync/sync_option_texts.h"
#include "sync/sync_options_rules.h"
#include "sync/tests/fakes.h"
#include "sync/tests/store_data.h"

namespace horavel::sync {
namespace {

using store::testing::MemoryRecordStore;

TEST(SyncOptionTextsTest, CaptionsAndDescriptionsNameTheAccountingSystem) {
    const std::string s = "MAS 90";
    EXPECT_EQ(SyncOptionCaption(0, s), "Full Sync");
    EXPECT_EQ(SyncOptionCaption(1, s), "Computer updates MAS 90");
    EXPECT_EQ(SyncOptionCaption(2, s), "MAS 90 updates Computer");
    EXPECT_EQ(SyncOptionCaption(3, s), "No Sync");
    EXPECT_EQ(SyncOptionDescription(0, "MAS 200"),
              "This sync option will upload Horavel on the Computer and download new "
              "information from MAS 200.");
    EXPECT_EQ(SyncOptionDescription(1, s),
              "This sync option will upload Horavel entries made on the Computer.");
    EXPECT_EQ(SyncOptionDescription(2, s),
              "W A R N I N G !!!\r\nThis sync option will erase all Horavel data on the "
              "Computer.");
    EXPECT_EQ(SyncOptionDescription(3, s), "This sync option will not synchronize Horavel data.");
}

TEST(SyncOptionTextsTest, OnlyTheFourCodesSelectAnOption) {
    // Only the exact codes "0" to "3" select an option; anything else, a leading zero or space
    // included, gives -1.
    const std::map<std::string, int> cases = {{"0", 0}, {"3", 3},   {"4", -1},
                                              {"", -1}, {"01", -1}, {" 1", -1}};
    for (const auto& [code, index] : cases) EXPECT_EQ(SyncOptionIndex(code), index) << code;
}

// Keeps only the last value of each call, so the tests compare end states.
class FakeSyncOptionsView : public SyncOptionsView {
  public:
    void SetOptionCaption(int index, const std::string& caption) override {
        captions[index] = caption;
    }
    void SetOptionChecked(int index) override { checked = index; }
    void SetDescription(const std::string& text) override { description = text; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void Hide() override { ++hidden; }
    void Unload() override { ++unloaded; }

    std::map<int, std::string> captions;
    int checked = -1;
    // The sentinel tells a description never set apart from one set to the empty string.
    std::string description = "<untouched>";
    std::map<int, std::string> panels;
    int hidden = 0;
    int unloaded = 0;
};

class SyncOptionsTest : public ::testing::Test {
  protected:
    // ABC's Options record carries `code` as its sync option; ABC's databases are open as
    // the main window holds them.
    void Open(const std::string& code) {
        auto abc = testing::Company("ABC", 0);
        // Field 12 holds the accounting system name and field 13 the sync code, as
        // AccountingSystemName and StoredCode read them back.
        abc.options.fields[12] = "MAS 200";
        abc.options.fields[13] = code;
        auto xyz = testing::Company("XYZ", 0);
        testing::WriteCompanies(store, databases, {abc, xyz});
        databases.SyncInProgress = false;
        databases.setCurrentCompany("ABC");
        ASSERT_TRUE(databases.OpenCompanyDatabases());
        databases.LoadEmployee();
    }
    std::string StoredCode(const std::string& company = "ABC") {
        // Keys join the folder, the company code and "Options-Hrvl" with no separator between the
        // last two.
        const auto& db = store.database("/data/" + company + "Options-Hrvl");
        return std::get<std::string>(db.records.front().fields[13]);
    }

    MemoryRecordStore store;
    store::Databases databases{store, "/data"};
    testing::RecordingMessages messages;
    FakeSyncOptionsView view;
    SyncOptionsRules rules{view, databases, messages};
};

TEST_F(SyncOptionsTest, LoadShowsTheStoredChoiceAndTheSystemsName) {
    Open("2");
    rules.Load();
    // Load sets only captions 1 and 2, the two that name the system, here "MAS 200".
    EXPECT_EQ(view.captions, (std::map<int, std::string>{{1, "Computer updates MAS 200"},
                                                         {2, "MAS 200 updates Computer"}}));
    EXPECT_EQ(view.checked, 2);
    // Only the warning line before the first CRLF is compared.
    EXPECT_EQ(view.description.substr(0, view.description.find("\r\n")), "W A R N I N G !!!");
    // Panel 2 shows the employee number and panel 3 the company code.
    EXPECT_EQ(view.panels, (std::map<int, std::string>{{2, "007"}, {3, "ABC"}}));
}

TEST_F(SyncOptionsTest, AcceptWritesTheChosenCodeToTheCompanysOptions) {
    Open("1");
    rules.Load();
    rules.OptionClicked(0);
    rules.Accept();
    EXPECT_EQ(StoredCode(), "0");
    // XYZ keeps its "1": only the current company's record is written.
    EXPECT_EQ(StoredCode("XYZ"), "1");
    EXPECT_EQ(databases.options().SyncOption(), "0");
    EXPECT_EQ(databases.options().AccountingSystemName(), "MAS 200");
    EXPECT_EQ(view.unloaded, 1);
}

TEST_F(SyncOptionsTest, UnknownStoredCodeSelectsNothingAndAcceptKeepsIt) {
    // "9" matches no option: nothing is checked, the description is cleared, and an Accept without
    // a click leaves the stored code as it was.
    Open("9");
    rules.Load();
    EXPECT_EQ(view.checked, -1);
    EXPECT_EQ(view.description, "");
    rules.Accept();
    EXPECT_EQ(StoredCode(), "9");
}

TEST_F(SyncOptionsTest, CancelAndEscapeWriteNothing) {
    Open("0");
    rules.Load();
    rules.OptionClicked(3);
    // The description follows the click at once, before anything is accepted.
    EXPECT_EQ(view.description, "This sync option will not synchronize Horavel data.");
    // Escape hides the window; Cancel after it still writes nothing, in the store or in memory.
    rules.Escape();
    EXPECT_EQ(view.hidden, 1);
    rules.Cancel();
    EXPECT_EQ(StoredCode(), "0");
    EXPECT_EQ(databases.options().SyncOption(), "0");
}

TEST_F(SyncOptionsTest, AKeptWindowIsStaleOnceTheCompanyOrItsOptionsChange) {
    Open("0");
    rules.Load();
    EXPECT_TRUE(rules.StillCurrent());
    databases.setCurrentCompany("XYZ");
    // Switching company makes the window stale; selecting ABC again and reopening its databases
    // makes it current once more.
    EXPECT_FALSE(rules.StillCurrent());
    databases.setCurrentCompany("ABC");
    ASSERT_TRUE(databases.OpenCompanyDatabases());
    EXPECT_TRUE(rules.StillCurrent());
}

TEST_F(SyncOptionsTest, OptionsWrittenWithTheDatabaseClosedAreClosedAgain) {
    Open("0");
    databases.CloseAll();
    rules.Load();
    rules.OptionClicked(3);
    rules.Accept();
    EXPECT_EQ(StoredCode(), "3");
    // Accept opened the Options database itself and closed it again, leaving its handle 0.
    EXPECT_EQ(databases.handle(store::Db::kOptions), 0);
}

TEST_F(SyncOptionsTest, RefusedWriteIsToldAndTheWindowStays) {
    Open("0");
    rules.Load();
    rules.OptionClicked(3);
    // Fails every UpdateRecord with 3051, so Accept's write is refused.
    store.onCall = [](std::string_view op, const std::string&) {
        if (op == "UpdateRecord") throw store::StoreError(3051, "disk full");
    };
    rules.Accept();
    // Cleared before the checks below read from the store.
    store.onCall = nullptr;
    EXPECT_EQ(
        messages.told,
        (std::vector<testing::Told>{{"Error #3051 (disk full).", SyncMessages::Icon::kCritical}}));
    EXPECT_EQ(view.unloaded, 0);
    EXPECT_EQ(StoredCode(), "0");
    EXPECT_EQ(databases.options().SyncOption(), "0");
}

}  // namespace
}  // namespace horavel::sync
