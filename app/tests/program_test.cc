/*
 * Tests that drive Program through the fixture's fakes: an in-memory record store with an onCall
 * hook that can throw on a chosen operation and path, a shell that records windows, scripted
 * message boxes that record each question and return queued answers, and a secondary-windows fake
 * that records its calls. Each test starts the program, acts through the entry list's handlers,
 * and checks what was asked, which windows exist, the program flags and how many store handles are
 * still open. Start-up, the lock file, deleting databases, synchronising and ending the window are
 * each checked on success and on failure.
 */
#include "app/rules/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/tests/program_fixture.h"

namespace horavel::app {
namespace {

using testing::ProgramTest;

TEST_F(ProgramTest, FirstRunInAnEmptyFolderAsksForASynchronisation) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(std::filesystem::exists(folder + "/HVRezevi.txt"));
    EXPECT_TRUE(program.flags().NeedsSync);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "Please perform a synchronization first.");
    EXPECT_EQ(messages.asked[0].icon, Icon::kExclamation);
    EXPECT_FALSE(view().menus["mnuSync"]);
    EXPECT_TRUE(view().showing);
    EXPECT_FALSE(view().editAreaEnabled);
    // With no entries, the grid still shows one empty row, not zero rows.
    EXPECT_EQ(view().Column(kDateColumn), (std::vector<std::string>{""}));
    EXPECT_EQ(view().shown->captions[kCustomerColumn], "Customer");
    EXPECT_EQ(view().date, clock.today);
    EXPECT_FALSE(memory.Exists(folder + "/GlobalOptions-Hrvl")) << "no database is created";
}

// The second Program shares the first one's store and folder, so the first one's lock stops it.
TEST_F(ProgramTest, ASecondCopyStopsAndLeavesTheFirstUntouched) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    testing::FakeShell otherShell;
    testing::ScriptedMessages otherMessages;
    // The second program gets its own shell and message box, so its one message and its empty
    // window list can be told apart from the first program's.
    Program second(memory, folder, otherShell, otherMessages, clock, secondary,
                   EntryRulesEditors());
    EXPECT_FALSE(second.Startup());
    ASSERT_EQ(otherMessages.asked.size(), 1u);
    EXPECT_EQ(otherMessages.asked[0].text, "Error 70; Horavel Rezevi is already running.");
    EXPECT_EQ(otherMessages.asked[0].icon, Icon::kExclamation);
    EXPECT_TRUE(otherShell.windows.empty());
    EXPECT_TRUE(program.windowUp());
    EXPECT_EQ(view().events, program.entryList());
    // A handle of 0 means closed, so a nonzero company handle shows that the first program's
    // databases were not touched.
    EXPECT_NE(program.databases().handle(store::Db::kCompany), 0);
}

// Store errors are shown as "Error <code>; <text>" with the critical icon, and every handle opened
// before the failure is closed again.
TEST_F(ProgramTest, AStoreErrorAtStartupIsReportedAndEndsTheProgram) {
    WriteTwoCompanies();
    memory.onCall = [](std::string_view op, const std::string& path) {
        if (op == "Open" && path.ends_with("GlobalOptions-Hrvl")) {
            throw store::StoreError(75, "damaged database file: bad header");
        }
    };
    EXPECT_FALSE(Start());
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "Error 75; damaged database file: bad header");
    EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
    EXPECT_TRUE(shell.windows.empty());
    EXPECT_EQ(memory.OpenHandleCount(), 0);
    memory.onCall = nullptr;
    // If the failed start had kept the lock, this start would get the "already running" error 70
    // seen in the test above.
    EXPECT_TRUE(Start()) << "the lock was released";
}

// A folder where creating a file is refused with EACCES: the given read-only folder, or --
// for a user whom permissions do not stop -- a kernel folder that refuses new files.
std::string FolderRefusingNewFiles(const std::string& readOnlyFolder) {
    // The given folder is tried first. /sys is used when a user's permissions do not stop file
    // creation there.
    for (const std::string& folder : {readOnlyFolder, std::string("/sys")}) {
        const std::string probe = folder + "/horavel-probe";
        const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 && errno == EACCES) return folder;
        // The probe was created, so this folder accepts new files. The probe is removed so that
        // nothing is left behind, and the next folder is tried.
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    }
    // An empty string means no folder refused, and the caller skips the test.
    return {};
}

TEST_F(ProgramTest, ALockFileThatCannotBeCreatedIsReportedWithItsReason) {
    namespace fs = std::filesystem;
    testing::TempFolder readOnly("horavel-readonly");
    // Only read and search are left for the owner, so creating the lock file inside fails with
    // EACCES unless permissions do not apply to this user.
    fs::permissions(readOnly.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string refusing = FolderRefusingNewFiles(readOnly.path());
    if (refusing.empty()) {
        fs::permissions(readOnly.path(), fs::perms::owner_all);
        GTEST_SKIP() << "no folder here refuses new files";
    }

    Program p(memory, refusing, shell, messages, clock, secondary, EntryRulesEditors());
    EXPECT_FALSE(p.Startup());
    fs::permissions(readOnly.path(), fs::perms::owner_all);
    ASSERT_EQ(messages.asked.size(), 1u);
    // The text carries the full lock path and the system's wording for EACCES under code 75, not
    // the "already running" error 70.
    EXPECT_EQ(messages.asked[0].text, "Error 75; Cannot create the lock file " + refusing +
                                          "/HVRezevi.txt: Permission denied")
        << "nothing else is running";
    EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
    EXPECT_TRUE(shell.windows.empty());
}

TEST_F(ProgramTest, AnyFailureAtStartupIsReportedAndEndsTheProgram) {
    WriteTwoCompanies();
    memory.onCall = [](std::string_view op, const std::string& path) {
        // Only one of these two opens throws, depending on which company is opened first. Either
        // way, start-up reports it under code 7. Just the prefix is compared because what() of
        // bad_alloc depends on the library.
        if (op == "Open" && path.ends_with("ABCEntries-Hrvl")) throw std::bad_alloc();
        if (op == "Open" && path.ends_with("XYZEntries-Hrvl")) {
            throw std::runtime_error("unexpected");
        }
    };
    EXPECT_FALSE(Start());
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text.substr(0, 9), "Error 7; ");
    EXPECT_EQ(messages.asked[0].icon, Icon::kCritical);
    EXPECT_EQ(memory.OpenHandleCount(), 0);
    EXPECT_TRUE(shell.windows.empty());

    memory.onCall = nullptr;
    // With the hook cleared, start-up succeeds. This again shows that the lock was released after
    // the failure.
    ASSERT_TRUE(Start()) << "the lock was released";
    memory.onCall = [](std::string_view op, const std::string& path) {
        if (op == "Open" && path.ends_with("XYZEntries-Hrvl")) {
            throw std::runtime_error("unexpected");
        }
    };
    view().companyBox = "XYZ";
    EXPECT_NO_THROW(list().CompanyBoxEnter());
    // The same kind of exception gets code 51 when it happens while switching company. The program
    // keeps running instead of ending.
    EXPECT_EQ(messages.texts().back(), "Error 51; unexpected");
}

// Each row removes one database before start-up. A missing GlobalOptions or ABCEntries is
// recreated, and no sync is needed. A missing activities, options or company database asks for a
// sync, and the entries database is not created.
TEST_F(ProgramTest, StartupWithMissingDatabases) {
    struct Case {
        const char* missing;  // database removed before start-up
        bool needsSync;
        bool entriesAfter;
    } cases[] = {
        {"GlobalOptions-Hrvl", false, true}, {"ABCEntries-Hrvl", false, true},
        {"ABCActivities-Hrvl", true, false}, {"ABCOptions-Hrvl", true, false},
        {"Company-Hrvl", true, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own store and folder, so one case's lock file and databases cannot
        // affect the next case.
        store::testing::MemoryRecordStore fresh;
        testing::TempFolder caseHome("horavel-case");
        const std::string f = caseHome.path();
        const auto abc = testing::SmallCompany("ABC", "Abbott");
        store::fixtures::WriteCompanyList(fresh, f, {abc});
        store::fixtures::WriteCompany(fresh, f, abc);
        fresh.DeleteDatabase(f + "/" + c.missing, 0, 0);
        testing::FakeShell s;
        testing::ScriptedMessages m;
        Program p(fresh, f, s, m, clock, secondary, EntryRulesEditors());
        ASSERT_TRUE(p.Startup()) << c.missing;
        EXPECT_EQ(p.flags().NeedsSync, c.needsSync) << c.missing;
        EXPECT_EQ(fresh.Exists(f + "/ABCEntries-Hrvl"), c.entriesAfter) << c.missing;
        // The only message expected is the request to synchronise, and only when a sync is needed.
        EXPECT_EQ(m.texts().size(), c.needsSync ? 1u : 0u) << c.missing;
        EXPECT_EQ(s.window().menus["mnuSync"], !c.needsSync);
        // A recreated GlobalOptions holds the company in the first field of its first record. ABC
        // is the only company in the list.
        if (c.missing == std::string("GlobalOptions-Hrvl")) {
            EXPECT_EQ(std::get<std::string>(
                          fresh.database(f + "/GlobalOptions-Hrvl").records.at(0).fields[0]),
                      "ABC");
        }
    }
}

TEST_F(ProgramTest, WindowEndSavesTheLastCompanyAndClosesEverything) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    view().companyBox = "XYZ";
    // The company box now holds XYZ, so ending the window must store XYZ, not ABC, as the last
    // company.
    list().CompanyBoxEnter();
    list().WindowEnded();
    EXPECT_TRUE(shell.quit);
    EXPECT_FALSE(program.windowUp());
    const auto& global = memory.database(folder + "/GlobalOptions-Hrvl");
    EXPECT_EQ(std::get<std::string>(global.records.at(0).fields[0]), "XYZ");
    // Two handles are still open after the window ends, and no more than two.
    EXPECT_EQ(memory.OpenHandleCount(), 2) << "the two global databases stay open";
}

TEST_F(ProgramTest, DeleteDatabasesAnsweredNoChangesNothing) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    // The warning defaults to No, and answering No leaves no window destroyed and every database
    // in place.
    messages.answers = {Answer::kNo};
    list().MenuChosen("mnuDeleteDatabases");
    const testing::AskedMessage& warning = messages.asked.back();
    EXPECT_EQ(warning.text,
              "W A R N I N G\r\n\r\nAll application data will be lost.\r\n\r\n"
              "Do you wish to continue?");
    EXPECT_EQ(warning.buttons, Buttons::kYesNo);
    EXPECT_EQ(warning.defaultAnswer, Answer::kNo);
    EXPECT_EQ(warning.icon, Icon::kExclamation);
    EXPECT_EQ(shell.destroyed, 0);
    EXPECT_TRUE(memory.Exists(folder + "/ABCEntries-Hrvl"));
}

TEST_F(ProgramTest, DeleteDatabasesRemovesEverythingInOrderAndRestarts) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    std::vector<std::string> deleted;
    // Only the file name after the last slash is recorded, so the order can be compared with the
    // names DatabaseName produces.
    memory.onCall = [&](std::string_view op, const std::string& path) {
        if (op == "DeleteDatabase") deleted.push_back(path.substr(path.find_last_of('/') + 1));
    };
    messages.answers = {Answer::kYes};
    list().MenuChosen("mnuDeleteDatabases");

    std::vector<std::string> expected;
    // The expected order is each company's databases in kCompanyDeleteOrder, for ABC and then XYZ,
    // followed by the company list and finally GlobalOptions.
    for (const char* company : {"ABC", "XYZ"}) {
        for (store::Db db : store::kCompanyDeleteOrder) {
            expected.push_back(*store::DatabaseName(db, company));
        }
    }
    expected.push_back("Company-Hrvl");
    expected.push_back("GlobalOptions-Hrvl");
    EXPECT_EQ(deleted, expected);

    EXPECT_EQ(shell.destroyed, 1);
    // One window was destroyed and a new one opened. The program is back in the state of a first
    // run: a sync is needed, no company is current, and no handle is open.
    ASSERT_EQ(shell.windows.size(), 2u) << "start-up ran again in the same process";
    EXPECT_TRUE(program.flags().NeedsSync);
    EXPECT_EQ(messages.asked.back().text, "Please perform a synchronization first.");
    EXPECT_FALSE(view().menus["mnuSync"]);
    EXPECT_EQ(program.databases().currentCompany(), "");
    EXPECT_FALSE(program.databases().DeletingDatabases);
    EXPECT_FALSE(memory.Exists(folder + "/GlobalOptions-Hrvl"));
    EXPECT_EQ(memory.OpenHandleCount(), 0);
}

TEST_F(ProgramTest, AFailedDeleteIsReportedAndStillRestarts) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    memory.onCall = [&](std::string_view op, const std::string& path) {
        if (op == "DeleteDatabase" && path.ends_with("ABCProjects-Hrvl")) {
            throw store::StoreError(75, "Path/File access error");
        }
    };
    messages.answers = {Answer::kYes};
    list().MenuChosen("mnuDeleteDatabases");
    // Message 0 is the warning. Message 1 reports the failure, and deleting stops there, so the
    // failing file and the company list are both still present.
    EXPECT_EQ(messages.texts()[1], "Failed to delete databases.");
    EXPECT_EQ(shell.windows.size(), 2u);
    // A sync is needed because the company's options are deleted before the file that failed. The
    // restart's checks therefore see a missing options database.
    EXPECT_TRUE(program.flags().NeedsSync) << "the company's options are gone";
    EXPECT_TRUE(memory.Exists(folder + "/ABCProjects-Hrvl"));
    EXPECT_TRUE(memory.Exists(folder + "/Company-Hrvl"));
}

TEST_F(ProgramTest, SyncButtonClosesEverythingRunsTheSyncAndRestarts) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    int openDuringSync = -1;
    // The hook runs while the sync call is in progress, so it records how many handles are open at
    // that moment.
    secondary.onSync = [&] { openDuringSync = memory.OpenHandleCount(); };
    list().ButtonClicked("cmdSync");
    EXPECT_EQ(secondary.calls, (std::vector<std::string>{"synchronise " + folder}));
    EXPECT_EQ(openDuringSync, 0) << "no database is open while the sync runs";
    EXPECT_EQ(shell.windows.size(), 2u);
    EXPECT_FALSE(program.flags().NeedsSync);
    EXPECT_FALSE(program.databases().SyncInProgress);
    // The status panel is filled again by the restarted program's list.
    EXPECT_EQ(view().panels[1], "Found 3 records");
}

TEST_F(ProgramTest, ButtonsThatLeaveTheEntryAskFirstAndGoOnOnlyWhenNothingIsLost) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    struct Case {
        const char* button;
        Answer answer;
        // For each button, Cancel stops. Yes also stops, because the save fails. No drops the edit
        // and goes on.
        const char* call;  // what reaches the secondary windows; nothing when the button stops
    } cases[] = {
        {"cmdHrsSumm", Answer::kCancel, nullptr},
        {"cmdHrsSumm", Answer::kYes, nullptr},  // the save fails: saving is not built yet
        {"cmdHrsSumm", Answer::kNo, "hours summary"},
        {"cmdTransFilter", Answer::kCancel, nullptr},
        {"cmdTransFilter", Answer::kYes, nullptr},
        {"cmdTransFilter", Answer::kNo, "filter"},
        {"cmdSync", Answer::kCancel, nullptr},
        {"cmdSync", Answer::kYes, nullptr},
        {"cmdSync", Answer::kNo, "synchronise "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " answered " + std::to_string(int(c.answer)));
        secondary.calls.clear();
        messages.asked.clear();
        // A fresh edit is made in every case, because a No in the previous case dropped the last
        // one.
        list().Edited({"txtDescription", EditEvent::Kind::kChanged, "edited"});
        messages.answers = {c.answer};
        list().ButtonClicked(c.button);
        ASSERT_FALSE(messages.asked.empty());
        EXPECT_EQ(messages.asked[0].text, "Do you want to save changes?");
        EXPECT_EQ(messages.asked[0].buttons, Buttons::kYesNoCancel);
        if (c.call == nullptr) {
            EXPECT_TRUE(secondary.calls.empty());
            EXPECT_TRUE(list().state().Changed) << "the edit stays on screen";
            // The cmdSync/No case is listed last because it restarts the program and adds a
            // window. Any stopping case after it would fail this count of 1.
            EXPECT_EQ(shell.windows.size(), 1u);
        } else {
            ASSERT_EQ(secondary.calls.size(), 1u);
            // The sync call carries the folder after its prefix, so only the start is compared.
            EXPECT_TRUE(secondary.calls[0].starts_with(c.call)) << secondary.calls[0];
        }
    }
    EXPECT_EQ(shell.windows.size(), 2u) << "the synchronisation restarted the program";
}

TEST_F(ProgramTest, MenusAndButtonsOpenTheirWindowsWithDialogOpenSet) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    list().MenuChosen("mnuConfigure");
    list().MenuChosen("mnuSync");
    list().ButtonClicked("cmdHrsSumm");
    list().ButtonClicked("cmdTransFilter");
    EXPECT_EQ(secondary.calls,
              (std::vector<std::string>{"configure", "sync options", "hours summary", "filter"}));
    // The fake records the DialogOpen flag during each call. It is set for all four windows and
    // cleared once each one returns.
    EXPECT_EQ(secondary.dialogOpenDuring, std::vector<bool>(4, true)) << "set while each is up";
    EXPECT_FALSE(program.flags().DialogOpen);
}

TEST_F(ProgramTest, RestoreAndExportAskAboutTheEditFirstAndARestoreReloadsTheList) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    struct Case {
        const char* menu;
        bool restored;
        const char* call;
        int reloads;
    } cases[] = {
        {"mnuRestoreEntries", false, "restore entries", 0},
        {"mnuRestoreEntries", true, "restore entries", 1},
        {"mnuExportEntries", false, "export entries", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.restored ? " restoring" : ""));
        secondary.calls.clear();
        secondary.dialogOpenDuring.clear();
        secondary.entriesRestored = c.restored;
        // The list-reload counter is read before the menu is chosen. Only a restore that reports
        // restored entries adds exactly one reload.
        const int shown = view().recordsetsShown;
        list().MenuChosen(c.menu);
        EXPECT_EQ(secondary.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(secondary.dialogOpenDuring, std::vector<bool>{true});
        EXPECT_FALSE(program.flags().DialogOpen);
        EXPECT_EQ(view().recordsetsShown, shown + c.reloads);

        // With unsaved work, Cancel keeps it and opens nothing.
        secondary.calls.clear();
        // A fresh edit is made so that the menu has unsaved work to ask about.
        list().Edited({"txtDescription", EditEvent::Kind::kChanged, "edited"});
        messages.answers = {Answer::kCancel};
        list().MenuChosen(c.menu);
        EXPECT_TRUE(secondary.calls.empty());
        EXPECT_TRUE(list().state().Changed);
        messages.answers = {Answer::kNo};
        list().MenuChosen(c.menu);
        EXPECT_EQ(secondary.calls, std::vector<std::string>{c.call});
        // Called between cases so that the next case starts from a freshly loaded list.
        list().Load();
    }
}

TEST_F(ProgramTest, AFailureWhileTheWindowEndsIsReportedAndEverythingStillCloses) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    // Storing the last company fails, and then closing one company database fails as well. Both
    // failures are reported in that order, and closing still goes on.
    memory.onCall = [](std::string_view op, const std::string& path) {
        if (op == "UpdateRecord" && path.ends_with("GlobalOptions-Hrvl")) {
            throw store::StoreError(3012, "write failed: No space left on device");
        }
        if (op == "Close" && path.ends_with("ABCOptions-Hrvl")) {
            throw store::StoreError(3011, "damaged journal");
        }
    };
    list().WindowEnded();
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error 3012; write failed: No space left on device",
                                        "Error 3011; damaged journal"}));
    // The second report uses the critical icon.
    EXPECT_EQ(messages.asked[1].icon, Icon::kCritical);
    EXPECT_TRUE(shell.quit);
    EXPECT_FALSE(program.windowUp());
    // Every company database is closed, including the options database whose Close threw.
    for (store::Db db : store::kCompanyDeleteOrder) {
        EXPECT_EQ(program.databases().handle(db), 0) << "nothing is left open";
    }
}

TEST_F(ProgramTest, ASynchronisationWhoseLastCompanyCannotBeStoredDoesNotStart) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    memory.onCall = [](std::string_view op, const std::string& path) {
        // The sync stores the last company before anything else. When that fails, no secondary
        // call is made, no window is closed, and SyncInProgress is cleared again.
        if (op == "UpdateRecord" && path.ends_with("GlobalOptions-Hrvl")) {
            throw store::StoreError(3012, "write failed: No space left on device");
        }
    };
    list().ButtonClicked("cmdSync");
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error 3012; write failed: No space left on device"}));
    EXPECT_TRUE(secondary.calls.empty()) << "no synchronisation started";
    EXPECT_TRUE(program.windowUp());
    EXPECT_EQ(shell.windows.size(), 1u);
    EXPECT_EQ(shell.destroyed, 0);
    EXPECT_FALSE(program.databases().SyncInProgress);
    memory.onCall = nullptr;
    // Choosing a row still fills the edit fields, which shows the window is still working after
    // the stopped sync.
    list().RowChosen(1);
    EXPECT_EQ(view().texts["txtDescription"], "Retrofit planning") << "the window still works";
}

}  // namespace
}  // namespace horavel::app
