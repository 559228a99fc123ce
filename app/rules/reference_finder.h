#pragma once
// The company's reference records as the entry rules look them up: each key part padded to
// its width, and a record read only when the store reports a match. A database that is not
// open, or a key not found, gives nothing.

#include <optional>
#include <string_view>

#include "store/databases.h"

namespace horavel::app {

class ReferenceFinder {
  public:
    explicit ReferenceFinder(store::Databases& databases) : databases_(databases) {}

    std::optional<store::CustomerRow> Customer(std::string_view number);
    std::optional<store::ProjectRow> Project(std::string_view customer, std::string_view project);
    std::optional<store::ActivityRow> Activity(std::string_view number);
    std::optional<store::DivisionRow> Division(std::string_view code);
    std::optional<store::MultiplierRow> Multiplier(std::string_view code);
    std::optional<store::EmployeeSettings> Employee(std::string_view number);

  private:
    template <typename Row>
    std::optional<Row> Find(store::Db db, const std::string& key);

    store::Databases& databases_;
};

}  // namespace horavel::app
