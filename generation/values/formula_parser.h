// Parser: recursive descent from formula tokens to an expression tree.
//
// Grammar, loosest first: sums and differences; products, quotients, "%"
// and "//"; signs; a primary optionally raised with "**" to a signed power
// (right-associative, binding tighter than a sign); primaries are numbers,
// names, calls name(args) and parenthesised sums. Binary operators of one
// level group from the left. The recursion depth is bounded by the token
// count, which callers bound by limiting the formula's length.
//
// A Parser is used once: parse() consumes it. Errors are FormulaError values
// with the user-facing Russian text.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_PARSER_H_
#define BLANKO_GENERATION_VALUES_FORMULA_PARSER_H_

#include <vector>

#include "generation/values/formula_error.h"
#include "generation/values/formula_expr.h"
#include "generation/values/formula_token.h"

namespace formula {

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // The whole token list as one expression; left-over tokens are refused.
  FormulaResult<ExprPtr> parse() &&;

 private:
  FormulaResult<ExprPtr> parse_add();
  FormulaResult<ExprPtr> parse_mul();
  FormulaResult<ExprPtr> parse_unary();
  FormulaResult<ExprPtr> parse_primary();
  // Consumes the next token when it equals `token`.
  bool take(const Token& token);

  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_PARSER_H_
