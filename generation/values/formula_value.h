// Reading a field's text value as a formula number.
//
// Accepts amounts as people type them: spaces (also no-break and narrow
// no-break) between digits, "." or "," as the decimal separator, the other
// one or repeated points as thousands separators, and a trailing currency
// word ("руб.", "руб", "р.", "₽", "rub", any case). Dates and percentages
// are refused with messages that name the field. Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_VALUE_H_
#define BLANKO_GENERATION_VALUES_FORMULA_VALUE_H_

#include <string_view>

#include "generation/values/decimal.h"
#include "generation/values/formula_error.h"

namespace formula {

// The value of field `name` whose text is `text`; blank text is 0.
FormulaResult<values::Decimal> parse_value(std::string_view name, std::string_view text);

// True when `text` split at ".", "/" and "-" gives three all-digit parts
// (empty parts allowed) of at most 2, at most 2 and 2 to 4 characters.
bool is_date_like(std::string_view text);

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_VALUE_H_
