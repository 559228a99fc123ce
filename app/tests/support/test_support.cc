#include "app/tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace horavel::app::testing {

Answer ScriptedMessages::Ask(const std::string& text, Buttons buttons, Icon icon,
                             Answer defaultAnswer) {
    asked.push_back({text, buttons, icon, defaultAnswer});
    if (buttons == Buttons::kOk) return Answer::kOk;
    if (answers.empty()) {
        unanswered.push_back(text);
        return Answer::kCancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> ScriptedMessages::texts() const {
    std::vector<std::string> all;
    for (const auto& m : asked) all.push_back(m.text);
    return all;
}

void FakeView::ShowRecordset(const Recordset& r) {
    shown = &r;
    ++recordsetsShown;
    marks.clear();
}

void FakeView::SetCompanyList(const std::vector<std::string>& codes, const std::string& selected) {
    companies = codes;
    companyBox = selected;
}

std::vector<std::string> FakeView::Column(int column) const {
    std::vector<std::string> values;
    if (shown == nullptr) return values;
    for (const Row& row : shown->rows) values.push_back(row[column]);
    return values;
}

MainWindow& FakeShell::CreateMainWindow() {
    windows.push_back(std::make_unique<FakeView>());
    return *windows.back();
}

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

EditorFactory ReadOnlyEditors() {
    return [](EditorContext context) -> std::unique_ptr<EntryEditor> {
        return std::make_unique<ReadOnlyEntryEditor>(std::move(context));
    };
}

namespace {

class FailingEditor : public EntryEditor {
  public:
    FailingEditor(const bool& failing, std::unique_ptr<EntryEditor> inner)
        : failing_(failing), inner_(std::move(inner)) {}
    void SetUpForCompany() override { Check(), inner_->SetUpForCompany(); }
    void BlankNewEntry() override { Check(), inner_->BlankNewEntry(); }
    bool ShowEntry(uint32_t uniqueId) override { return Check(), inner_->ShowEntry(uniqueId); }
    bool SaveEntry() override { return Check(), inner_->SaveEntry(); }
    void UndoEntry() override { Check(), inner_->UndoEntry(); }
    void DeleteEntry() override { Check(), inner_->DeleteEntry(); }
    void Edited(const EditEvent& event) override { Check(), inner_->Edited(event); }

  private:
    void Check() const {
        if (failing_) throw store::StoreError(3012, "write failed: No space left on device");
    }
    const bool& failing_;
    std::unique_ptr<EntryEditor> inner_;
};

}  // namespace

EditorFactory FailingWhen(const bool& failing, EditorFactory inner) {
    return [&failing, inner = std::move(inner)](EditorContext context) {
        return std::unique_ptr<EntryEditor>(
            std::make_unique<FailingEditor>(failing, inner(std::move(context))));
    };
}

store::fixtures::CompanyData SmallCompany(const std::string& code, const std::string& name) {
    store::fixtures::CompanyData c;
    c.code = code;
    c.name = name;
    c.options = store::fixtures::TypicalOptions();
    c.employee = {"007", "Dana Whitcombe", "Y", "N", "N", "3", {950000}};
    c.divisions = {{"01", {1200000}}};
    c.multipliers = {{"01", "Overtime", {15000}}};
    c.customers = {{"01ACME", "Acme Tooling", "01", "N", {1100000}},
                   {"01BOLT", "Bolt & Sons", "01", "N", {1000000}}};
    c.projects = {{"01ACME", "P100", "Line retrofit", {1300000}},
                  {"01BOLT", "P200", "Warehouse audit", {1200000}}};
    c.activities = {{"CONS", "Consulting", "N", "N", "1", {1250000}},
                    {"MILE", "Mileage", "Y", "N", "1", {5800}}};
    return c;
}

store::EntryRecord Entry(std::string customer, std::string project, std::string activity,
                         codec::DateTime date, int64_t hoursTicks, int64_t rateTicks,
                         std::string description) {
    store::EntryRecord e;
    e.Customer_Number = std::move(customer);
    e.Project_Number = std::move(project);
    e.Activity_Number = std::move(activity);
    e.Date = date;
    e.Billing_Status = "1";
    e.On_Hold = e.Rate_Overridden = e.Reimburse = "N";
    e.Billing_Option = "4";
    e.Hours = {hoursTicks};
    e.Rate = {rateTicks};
    e.Amount = {hoursTicks * rateTicks / codec::Currency::kScale};
    e.Multiplier_Factor = {codec::Currency::kScale};
    e.Description = std::move(description);
    return e;
}

}  // namespace horavel::app::testing
