// Values that would go into a document other than the user meant them: a
// date field whose value does not read as a date, and a computed field
// whose source names neither a field nor an entered value (it comes out
// empty).
//
// Each problem names its field and carries two texts: a short note to show
// beside the field on the form, and the sentence generation adds to its
// warnings, which names the field by its label (its key when the label is
// blank) and shows an entered value cut to 40 characters. An empty date is
// no problem; a date is read by the same patterns
// as the date transforms. Fields are looked at in field order; nothing here
// fails.
//
// Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_VALUE_CHECKS_H_
#define BLANKO_GENERATION_VALUES_VALUE_CHECKS_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "core/models.h"

namespace value_checks {

struct ValueProblem {
  std::string key;      // the field's key
  std::string note;     // shown beside the field
  std::string warning;  // a generation warning
  bool operator==(const ValueProblem&) const = default;
};

// The problems of `fields` over `values` (field key to text: what was
// entered, or the whole value context).
std::vector<ValueProblem> check_values(const std::vector<models::FieldInfo>& fields,
                                       const std::unordered_map<std::string, std::string>& values);

}  // namespace value_checks

#endif  // BLANKO_GENERATION_VALUES_VALUE_CHECKS_H_
