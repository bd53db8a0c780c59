// The field catalogue: the built-in table together with the user's custom
// fields, as the JSON document the pane reads, as counts for the add-in's
// status, and as the key-to-label map a template scan names fields with.
//
// Every call reads the custom-fields file afresh (a missing or unreadable
// file counts as no custom fields) and builds its answer anew. Thread-safe;
// nothing here fails.
#ifndef BLANKO_ADDIN_FIELDS_CATALOG_H_
#define BLANKO_ADDIN_FIELDS_CATALOG_H_

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace addin_fields {

// (number of built-in rows, number of custom fields).
std::pair<unsigned, unsigned> catalog_stats();

// {"version": 1, "custom_category", "categories", "entities"}, members in
// that order and each entity as {"key", "label", "category", "computed",
// "builtin", "variants"}.
nlohmann::ordered_json catalog();

// Every built-in key and variant key to its label (a variant's label is the
// row's label, " — " and the case), then every custom key to its label,
// later entries replacing earlier ones.
std::map<std::string, std::string> label_map();

}  // namespace addin_fields

#endif  // BLANKO_ADDIN_FIELDS_CATALOG_H_
