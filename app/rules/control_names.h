/*
 * Each control and menu name is a constexpr string_view whose value spells its own identifier. Two
 * fixed arrays list every name the rules may use: one for controls and one for menus. Two
 * constexpr lookups test membership against them. Some entries are literals with no constant, so
 * they can be looked up by text but not referenced as ctl:: names.
 */
#pragma once
// The names of the main window's controls, shared by the rules, the window and the test view,
// so that a misspelt name fails to build instead of silently addressing nothing.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace horavel::app::ctl {

using Name = std::string_view;

// A name needs its own constant only where code addresses that control directly; adding one here
// does not add it to the list below, which must be kept in step by hand.
inline constexpr Name cboCompany = "cboCompany";
inline constexpr Name lblCompanyName = "lblCompanyName";
inline constexpr Name txtUser = "txtUser";
inline constexpr Name lblUserName = "lblUserName";
inline constexpr Name dtpDate = "dtpDate";
inline constexpr Name lblCustomer = "lblCustomer";
inline constexpr Name txtCustomer = "txtCustomer";
inline constexpr Name cmdCustomer = "cmdCustomer";
inline constexpr Name lblProject = "lblProject";
inline constexpr Name txtProject = "txtProject";
inline constexpr Name cmdProject = "cmdProject";
inline constexpr Name lblActivity = "lblActivity";
inline constexpr Name txtActivity = "txtActivity";
inline constexpr Name cmdActivity = "cmdActivity";
inline constexpr Name cboBStatus = "cboBStatus";
inline constexpr Name lblBOption = "lblBOption";
inline constexpr Name cboBOption = "cboBOption";
inline constexpr Name lblMultiplierCode = "lblMultiplierCode";
inline constexpr Name txtMultiplierCode = "txtMultiplierCode";
inline constexpr Name cmdMultiplier = "cmdMultiplier";
inline constexpr Name lblMultiplierFactor = "lblMultiplierFactor";
inline constexpr Name txtMultiplierFactor = "txtMultiplierFactor";
inline constexpr Name lblHours = "lblHours";
inline constexpr Name txtHours = "txtHours";
inline constexpr Name lblRate = "lblRate";
inline constexpr Name txtRate = "txtRate";
inline constexpr Name lblAmount = "lblAmount";
inline constexpr Name txtAmount = "txtAmount";
inline constexpr Name chkReimburse = "chkReimburse";
inline constexpr Name chkApproved = "chkApproved";
inline constexpr Name chkOnHold = "chkOnHold";
inline constexpr Name txtDescription = "txtDescription";
inline constexpr Name cmdOK = "cmdOK";
inline constexpr Name cmdUndo = "cmdUndo";
inline constexpr Name cmdDel = "cmdDel";
inline constexpr Name cmdHrsSumm = "cmdHrsSumm";
inline constexpr Name cmdTransFilter = "cmdTransFilter";
inline constexpr Name cmdSync = "cmdSync";

// Every control of the main window that the rules may address by name.
inline constexpr Name kMainWindowControls[] = {
    cboCompany,
    lblCompanyName,
    "lblCompany",
    "lblUser",
    txtUser,
    lblUserName,
    "msgEntryList",
    "lblDate",
    dtpDate,
    lblCustomer,
    txtCustomer,
    cmdCustomer,
    lblProject,
    txtProject,
    cmdProject,
    lblActivity,
    txtActivity,
    cmdActivity,
    "lblBStatus",
    cboBStatus,
    lblBOption,
    cboBOption,
    lblMultiplierCode,
    txtMultiplierCode,
    cmdMultiplier,
    lblMultiplierFactor,
    txtMultiplierFactor,
    lblHours,
    txtHours,
    lblRate,
    txtRate,
    lblAmount,
    txtAmount,
    chkReimburse,
    chkApproved,
    chkOnHold,
    "lblDescription",
    txtDescription,
    cmdOK,
    cmdUndo,
    cmdDel,
    cmdHrsSumm,
    cmdTransFilter,
    cmdSync,
    "cmdHelp",
    "picUp",
    "picDown",
    "StatusBar1",
};

// Menus are kept apart from controls: a menu name is not found by IsMainWindowControl, nor a
// control by IsMainWindowMenu.
inline constexpr Name kMainWindowMenus[] = {
    "mnuOptions",         "mnuConfigure", "mnuSync",           "mnuUtilities",
    "mnuDeleteDatabases", "mnuEdit",      "mnuDuplicateEntry", "mnuWeekSheet",
};

// A linear search over string_view contents, not pointers, so any string with the same text
// matches a listed name. Because it is constexpr, a static_assert can reject a name that is not
// listed when the program is built.
constexpr bool IsMainWindowControl(Name name) {
    return std::find(std::begin(kMainWindowControls), std::end(kMainWindowControls), name) !=
           std::end(kMainWindowControls);
}

// Same search over the menu list; an empty name or a control name gives false.
constexpr bool IsMainWindowMenu(Name name) {
    return std::find(std::begin(kMainWindowMenus), std::end(kMainWindowMenus), name) !=
           std::end(kMainWindowMenus);
}

}  // namespace horavel::app::ctl
