// What the edit area's state tells in words, beside the colours and greyed controls that show
// it too: unsaved changes, and an approved entry locked against changes.

#include <gtest/gtest.h>

#include "app/tests/support/rules_rig.h"

namespace horavel::app {
namespace {

using testing::RulesRig;

TEST(EntryMarkTest, UnsavedChangesAreMarkedUntilSavedOrUndone) {
    RulesRig r;
    r.list().RowChosen(0);
    EXPECT_EQ(r.view().entryMark, EntryMark::kNone) << "looking is not editing";
    r.view().Type("txtDescription", "Second visit");
    EXPECT_EQ(r.view().entryMark, EntryMark::kChanged);
    r.view().Click("cmdUndo");
    EXPECT_EQ(r.view().entryMark, EntryMark::kNone);
    r.list().RowChosen(0);
    r.view().Type("txtDescription", "Second visit");
    EXPECT_EQ(r.view().entryMark, EntryMark::kChanged);
    r.view().Click("cmdOK");
    EXPECT_TRUE(r.messages.asked.empty()) << r.messages.texts().front();
    EXPECT_EQ(r.view().entryMark, EntryMark::kNone);
    EXPECT_EQ(r.StoredEntries().at(0).Description, "Second visit");
}

TEST(EntryMarkTest, AnApprovedEntryUnderLockIsMarkedLockedUntilUnlocked) {
    auto company = testing::RulesCompany();
    company.options.fields[3] = "Y";  // Lock_Approved
    company.entries[0].Mgmt_Approval = "014";
    RulesRig r(company);
    r.list().RowChosen(0);
    EXPECT_FALSE(r.view().IsEnabled("txtHours"));
    EXPECT_EQ(r.view().entryMark, EntryMark::kLocked);
    r.view().Click("chkApproved");  // taking the approval back unlocks, and is a change
    EXPECT_TRUE(r.view().IsEnabled("txtHours"));
    EXPECT_EQ(r.view().entryMark, EntryMark::kChanged);
}

TEST(EntryMarkTest, WithoutTheLockAnApprovedEntryIsNotMarked) {
    auto company = testing::RulesCompany();
    company.entries[0].Mgmt_Approval = "014";
    RulesRig r(company);
    r.list().RowChosen(0);
    EXPECT_TRUE(r.view().IsEnabled("txtHours"));
    EXPECT_EQ(r.view().entryMark, EntryMark::kNone);
}

}  // namespace
}  // namespace horavel::app
