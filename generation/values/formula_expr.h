// The expression tree of a parsed formula.
//
// Each node owns its children. Parentheses leave no node of their own; a
// name followed by "(" is a Call, a name alone a Var. Not thread-safe to
// mutate; a finished tree may be read from several threads.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_EXPR_H_
#define BLANKO_GENERATION_VALUES_FORMULA_EXPR_H_

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "generation/values/decimal.h"

namespace formula {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class Sign { Plus, Minus };
enum class BinaryOp { Add, Sub, Mul, Div, Mod, IntDiv, Pow };

struct Expr {
  struct Number {
    values::Decimal value;
  };
  struct Var {
    std::string name;  // as written
  };
  struct Unary {
    Sign sign;
    ExprPtr operand;
  };
  struct Binary {
    BinaryOp op;
    ExprPtr left;
    ExprPtr right;
  };
  struct Call {
    std::string name;  // as written
    std::vector<ExprPtr> args;
  };

  std::variant<Number, Var, Unary, Binary, Call> node;
};

template <typename Node>
ExprPtr make_expr(Node node) {
  return std::make_unique<Expr>(Expr{std::move(node)});
}

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_EXPR_H_
