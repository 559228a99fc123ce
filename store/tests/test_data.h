/*
 * Fills a company with the typical options, one employee, division, multiplier, customer and
 * project, and two activities, so tests can write it to files through the fixtures.
 */
#pragma once
// Small companies for the store's tests.

#include "store/fixtures/company_writer.h"

namespace horavel::store::testdata {

inline fixtures::CompanyData SmallCompany(std::string code, std::string name) {
    fixtures::CompanyData c;
    c.code = std::move(code);
    c.name = std::move(name);
    c.options = fixtures::TypicalOptions();
    // Money is in ticks of one ten-thousandth: 950000 is 95.0 and 5800 is 0.58.
    c.employee = {"007", "Dana Whitcombe", "Y", "N", "N", "3", {950000}};
    c.divisions = {{"01", {1200000}}};
    c.multipliers = {{"01", "Overtime", {15000}}};
    c.customers = {{"01ACME", "Acme Tooling", "01", "N", {1100000}}};
    c.projects = {{"01ACME", "P100", "Line retrofit", {1300000}}};
    c.activities = {{"CONS", "Consulting", "N", "N", "1", {1250000}},
                    {"MILE", "Mileage", "Y", "N", "1", {5800}}};
    return c;
}

}  // namespace horavel::store::testdata
