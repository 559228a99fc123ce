// The main window's hours-summary and filter buttons: the summary counts what the list's
// filter lets through, and with no company open neither window is reached.

#include "app/tests/program_fixture.h"

namespace horavel::app::testing {
namespace {

TEST_F(ProgramTest, TheSummaryIsShownWithTheListsFilter) {
    WriteTwoCompanies();
    ASSERT_TRUE(Start());
    secondary.filterApplied = true;
    secondary.filterToApply = {"01ACME", "P100", ""};
    list().ButtonClicked("cmdTransFilter");
    list().ButtonClicked("cmdHrsSumm");
    EXPECT_EQ(secondary.calls, (std::vector<std::string>{"filter", "hours summary"}));
    EXPECT_EQ(secondary.summaryFilter.customer, "01ACME");
    EXPECT_EQ(secondary.summaryFilter.project, "P100");
    EXPECT_EQ(secondary.dialogOpenDuring, (std::vector<bool>{true, true}));
}

TEST_F(ProgramTest, WhileASynchronisationIsNeededNeitherButtonOpensItsWindow) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(program.flags().NeedsSync);
    const size_t boxes = messages.asked.size();
    list().state().Changed = true;  // not even the save question comes
    for (const char* button : {"cmdHrsSumm", "cmdTransFilter"}) list().ButtonClicked(button);
    EXPECT_TRUE(secondary.calls.empty());
    EXPECT_EQ(messages.asked.size(), boxes);
}

}  // namespace
}  // namespace horavel::app::testing
