// Formula evaluation: formula text in, result text out.
//
// Parses the text (at most 500 bytes once trimmed), evaluates the tree in
// exact decimal arithmetic and writes the result rounded to 10 places
// without trailing zeros ("0.3333333333", "2.5", never "-0"). Names are
// read through a resolver and then as numbers by parse_value. Functions:
// round(x[, places]), abs(x), min(...), max(...). The tree depth is limited
// to 60 levels. Every failure is a FormulaError with its Russian text; an
// error text of the resolver is passed on unchanged.
//
// Thread-safe as far as the resolver is: evaluation itself is pure.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_EVAL_H_
#define BLANKO_GENERATION_VALUES_FORMULA_EVAL_H_

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "generation/values/decimal.h"
#include "generation/values/formula_error.h"
#include "generation/values/formula_expr.h"

namespace formula {

// Answers the text value of a name, or an error text.
using Resolver = std::function<base::Result<std::string>(const std::string& name)>;

inline constexpr int kMaxDepth = 60;
inline constexpr size_t kMaxFormulaBytes = 500;

FormulaResult<std::string> evaluate(std::string_view text, const Resolver& resolver);

// The value of `node` at `depth` (the root has depth 0).
FormulaResult<values::Decimal> eval(const Expr& node, const Resolver& resolver, int depth);

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_EVAL_H_
