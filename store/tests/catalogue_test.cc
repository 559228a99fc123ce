/*
 * Checks the catalogue's naming rules: how a database kind and a company code combine into a
 * database name, which company codes make DatabaseName give an empty result, and how PackCode
 * turns a four-character code into one number with the first character most significant.
 */
#include "store/catalogue.h"

#include <gtest/gtest.h>

#include "store/record_store.h"

namespace horavel::store {
namespace {

TEST(Catalogue, NamesAreCompanyPrefixAndCreator) {
    struct Case {
        Db db;
        std::string_view company;
        std::string_view name;
    } cases[] = {
        {Db::kCustomers, "ABC", "ABCCustomers-Hrvl"},
        {Db::kCustomers, "", "Customers-Hrvl"},
        {Db::kEntries, "ABC", "ABCEntries-Hrvl"},
        {Db::kHoursSummary, "XYZ", "XYZHoursSummary-Hrvl"},
        {Db::kCompany, "ABC", "Company-Hrvl"},
        {Db::kGlobalOptions, "ABC", "GlobalOptions-Hrvl"},
        {Db::kOptions, "A B", "A BOptions-Hrvl"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DatabaseName(c.db, c.company), std::string(c.name)) << c.name;
    }
}

TEST(Catalogue, CompanyCodeThatLeavesTheFolderMakesNoName) {
    // The three-argument string_view keeps the embedded NUL, which a plain literal would end at.
    for (std::string_view code :
         {std::string_view("../x"), std::string_view("a/b"), std::string_view("a\\b"),
          std::string_view("."), std::string_view(".."), std::string_view("A\0B", 3)}) {
        EXPECT_FALSE(DatabaseName(Db::kEntries, code).has_value()) << code;
    }
    EXPECT_TRUE(DatabaseName(Db::kEntries, "...").has_value());
}

TEST(Catalogue, CodesPackFirstCharacterMostSignificant) {
    EXPECT_EQ(PackCode(kCreatorCode), 0x4872766Cu);
    EXPECT_EQ(PackCode(kTypeCode), 0x44415441u);
    // Codes of three and of five characters both pack to 0, so only four characters give a packed
    // value.
    EXPECT_EQ(PackCode("Hrv"), 0u);
    EXPECT_EQ(PackCode("Hrvl1"), 0u);
}

}  // namespace
}  // namespace horavel::store
