// The built-in field table that the Word add-in's pane offers for insertion
// into templates: 41 rows in a fixed order, four of them with case forms
// (variants) of a person's name.
//
// Every call builds a new list; nothing is cached. Thread-safe: no shared
// state. Nothing here fails.
#ifndef BLANKO_ADDIN_FIELDS_BUILTIN_FIELDS_H_
#define BLANKO_ADDIN_FIELDS_BUILTIN_FIELDS_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace addin_fields {

// A case form of a name field, such as "fio_genitive" / "родительный падеж".
struct Variant {
  std::string key;
  std::string label;
};

// One row of the built-in table.
struct BuiltinField {
  std::string key;
  std::string label;
  std::string category;
  bool computed = false;  // derived by the program rather than typed
  std::vector<Variant> variants;
};

// The category of custom fields whose own category is blank.
inline constexpr char kCustomCategory[] = "Мои поля";

// The 41 rows in table order.
std::vector<BuiltinField> builtin_fields();

// A row that is not computed, with one Variant per (key, label) pair in order.
BuiltinField with_variants(std::string key, std::string label, std::string category,
                           const std::vector<std::pair<std::string, std::string>>& variants);

// Every row key and every variant key (50 keys), which custom fields may not use.
std::set<std::string> builtin_keys();

}  // namespace addin_fields

#endif  // BLANKO_ADDIN_FIELDS_BUILTIN_FIELDS_H_
