/*
 * ReferenceCompany fills a small company's customer, activity and multiplier lists from
 * zero-padded numbers, so reference data of any size, up to a full database, can be written.
 * RecordingStore holds another RecordStore by reference and forwards each overridden call
 * unchanged. On the way it notes OrderBy field lists and counts record reads. Tests write the
 * company through the real store, then open databases through the wrapper so that the lookup's
 * sorts and reads can be checked.
 */
#pragma once
// What the lookup's tests share: reference databases of any size written through the real
// record store, and a store that passes every call on while recording the orders asked for
// and counting the records read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/rules/lookup_kinds.h"
#include "app/tests/support/test_support.h"
#include "store/catalogue.h"

namespace horavel::app::testing {

// Customers C00000, C00001, ... named so that the name order is the number order reversed;
// activities whose default billing status runs 1, 2, 3, 1, ...; multipliers 01, 02, ... with
// factors 0.5, 1, 1.5, ...
inline std::string Numbered(const char* prefix, int i) {
    char text[16];
    // Five-digit zero padding makes text order match number order up to 99999: Numbered("C", 42)
    // is "C00042" and Numbered("Name ", 3) is "Name 00003".
    std::snprintf(text, sizeof text, "%s%05d", prefix, i);
    return text;
}

inline store::fixtures::CompanyData ReferenceCompany(int customers, int activities = 6,
                                                     int multipliers = 6) {
    // Starts from SmallCompany and clears only the three lists built below, keeping the rest of
    // the company, such as its options and projects.
    auto c = SmallCompany("ABC", "Abbott Consulting");
    c.customers.clear();
    for (int i = 0; i < customers; ++i)
        c.customers.push_back({Numbered("C", i), Numbered("Name ", customers - i), "01", "N", {}});
    c.activities.clear();
    for (int i = 0; i < activities; ++i)
        c.activities.push_back(
            {Numbered("A", i), Numbered("Work ", i), "N", "N", std::to_string(1 + i % 3), {}});
    c.multipliers.clear();
    for (int i = 0; i < multipliers; ++i) {
        // Adding 101 and dropping the first digit yields two-digit codes, which are distinct only
        // while i stays below 99.
        const std::string code = std::to_string(101 + i).substr(1);  // "01", "02", ...
        // Each step adds 5000 and 10000 stands for a factor of 1, so i = 0 gives 0.5 and i = 2
        // gives 1.5.
        c.multipliers.push_back({code, Numbered("Rate ", i), {5000 * (i + 1)}});
    }
    return c;
}

// Every call reaches the real store; OrderBy's field lists and the record reads are noted.
class RecordingStore : public store::RecordStore {
  public:
    // Keeps a reference, so the wrapped store must outlive this one.
    explicit RecordingStore(store::RecordStore& inner) : in_(inner) {}
    // Every OrderBy field list is noted in call order, exactly as passed, before forwarding and
    // whether or not the call succeeds. OrderByField is forwarded without being noted.
    std::vector<std::string> orders;
    int reads = 0;  // ReadRecord and GetField calls

    store::Handle Open(int32_t m, const std::string& p, int32_t a, int32_t b, int32_t c, int32_t d,
                       int32_t o) override {
        return in_.Open(m, p, a, b, c, d, o);
    }
    void Close(store::Handle h) override { in_.Close(h); }
    void SetDurability(store::Handle h, store::Durability d) override { in_.SetDurability(h, d); }
    int32_t RecordCount(store::Handle h) override { return in_.RecordCount(h); }
    bool MoveFirst(store::Handle h) override { return in_.MoveFirst(h); }
    bool MoveNext(store::Handle h) override { return in_.MoveNext(h); }
    bool MoveToId(store::Handle h, uint32_t id) override { return in_.MoveToId(h, id); }
    bool MoveToIndex(store::Handle h, int32_t i) override { return in_.MoveToIndex(h, i); }
    bool AtEnd(store::Handle h) override { return in_.AtEnd(h); }
    bool FindKey(store::Handle h, int32_t f, std::string_view k) override {
        return in_.FindKey(h, f, k);
    }
    bool AddRecord(store::Handle h) override { return in_.AddRecord(h); }
    bool EditRecord(store::Handle h) override { return in_.EditRecord(h); }
    bool UpdateRecord(store::Handle h) override { return in_.UpdateRecord(h); }
    uint32_t RecordId(store::Handle h) override { return in_.RecordId(h); }
    int32_t RecordIndex(store::Handle h) override { return in_.RecordIndex(h); }
    bool GetField(store::Handle h, int32_t f, store::FieldValue& v) override {
        ++reads;
        return in_.GetField(h, f, v);
    }
    void OrderByField(store::Handle h, int32_t f) override { in_.OrderByField(h, f); }
    int32_t LastStatus(store::Handle h) override { return in_.LastStatus(h); }
    store::Handle CreateDatabase(const std::string& p, uint32_t t, uint32_t c) override {
        return in_.CreateDatabase(p, t, c);
    }
    store::Handle CreateScratchDatabase(const std::string& p, uint32_t t, uint32_t c) override {
        return in_.CreateScratchDatabase(p, t, c);
    }
    bool OrderBy(store::Handle h, std::string_view fields) override {
        orders.emplace_back(fields);
        return in_.OrderBy(h, fields);
    }
    bool CreateTable(store::Handle h, std::string_view n, std::string_view d) override {
        return in_.CreateTable(h, n, d);
    }
    bool DeleteDatabase(const std::string& p, int32_t a, int32_t b) override {
        return in_.DeleteDatabase(p, a, b);
    }
    bool DatabaseExists(const std::string& p) override { return in_.DatabaseExists(p); }
    bool DeleteRecord(store::Handle h, int32_t m) override { return in_.DeleteRecord(h, m); }
    bool ReadRecord(store::Handle h, store::RecordStruct& r) override {
        ++reads;
        return in_.ReadRecord(h, r);
    }
    bool WriteRecord(store::Handle h, const store::RecordStruct& r) override {
        return in_.WriteRecord(h, r);
    }
    uint8_t RecordAttributes(store::Handle h) override { return in_.RecordAttributes(h); }
    bool SetField(store::Handle h, int32_t f, const store::FieldValue& v) override {
        return in_.SetField(h, f, v);
    }
    int32_t FieldCount(store::Handle h) override { return in_.FieldCount(h); }

  private:
    store::RecordStore& in_;
};

}  // namespace horavel::app::testing
