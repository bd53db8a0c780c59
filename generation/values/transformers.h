// Value transforms: the list offered to the page and applying one by name.
//
// A transform turns the text value of one field into the value of a
// computed field: a full name declined into a case, a date written out in
// Russian or in short form, a sum of money in words. Transforms never fail:
// a value they cannot read comes back unchanged, and so does any value under
// an unknown name. Thread-safe (name declension shares one analyser).
#ifndef BLANKO_GENERATION_VALUES_TRANSFORMERS_H_
#define BLANKO_GENERATION_VALUES_TRANSFORMERS_H_

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace transformers {

struct TransformerInfo {
  std::string key;
  std::string label;
};

// {"key": …, "label": …} in that order.
void to_json(nlohmann::ordered_json& out, const TransformerInfo& info);

// The seven transforms: none, fio_genitive, fio_dative, fio_accusative,
// date_russian, date_short, sum_words, in that order.
std::vector<TransformerInfo> transformers();

// The transform `name` (trimmed, compared case-sensitively) of `value`.
std::string apply_transform(std::string_view name, std::string_view value);

}  // namespace transformers

#endif  // BLANKO_GENERATION_VALUES_TRANSFORMERS_H_
