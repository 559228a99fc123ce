/*
 * Builds the rule tests' company and a rig that starts a whole program on it with fakes for every
 * seam, catching the EntryRules the program's editor factory makes.
 */
#include "app/tests/support/rules_rig.h"

namespace horavel::app::testing {

store::fixtures::CompanyData RulesCompany() {
    auto c = SmallCompany("ABC", "Abbott Consulting");
    c.customers.push_back({"01FREE", "Free Help Ltd", "01", "Y", {900000}});
    c.activities.push_back({"ADMIN", "Administration", "N", "Y", "2", {}});
    c.multipliers.push_back({"05", "Rush", {12500}});
    c.entries = {Entry("01ACME", "P100", "CONS", codec::DateTime::FromCivil(2024, 3, 4), 75000,
                       1300000, "Retrofit planning")};
    return c;
}

RulesRig::RulesRig(const store::fixtures::CompanyData& company)
    : program(memory, folder, shell, messages, clock, secondary,
              [this](EditorContext context) -> std::unique_ptr<EntryEditor> {
                  auto rules = std::make_unique<EntryRules>(std::move(context));
                  rules_ = rules.get();
                  return rules;
              }) {
    store::fixtures::WriteCompanyList(memory, folder, {company});
    store::fixtures::WriteCompany(memory, folder, company);
    secondary.flags = &program.flags();
    // Reported rather than thrown, so the test runs on.
    if (!program.Startup()) ADD_FAILURE() << "the program did not start";
}

void RulesRig::EnterCode(std::string_view box, const std::string& code) {
    view().Type(box, code);
    view().Leave();
}

}  // namespace horavel::app::testing
