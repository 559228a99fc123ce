#pragma once
// How the lookup turns the search box's text into a key, and how it tells whether a record's
// field sorts before that key, in the order the record store keeps: text by its Windows-1252
// letters folded to upper case, then by its exact characters; numbers by value.

#include <optional>
#include <string>
#include <string_view>

#include "app/rules/lookup_kinds.h"
#include "horavel/codec/values.h"

namespace horavel::app {

// The text in upper case as the store folds letters; a character Windows-1252 cannot hold
// becomes "?", as it would in a record.
std::string FoldedUpper(std::string_view text);

// The key FindKey is given for the text typed (already in upper case). For the project
// number the key is the project customer's part followed by the project's. Nothing when the
// text can be no value of the field (a factor that is no number).
std::optional<std::string> SearchKey(const LookupByChoice& choice, std::string_view text,
                                     std::string_view projectCustomer = {});

// Whether a record's field value sorts before the key in the store's order.
bool SortsBefore(const codec::FieldValue& value, std::string_view key);

}  // namespace horavel::app
