/*
 * Turns formula text into result text in stages: trim, check the length, tokenize, parse to a
 * tree, evaluate the tree, and print. Each stage starts only when the one before it succeeded, so
 * the first failure is the one reported. Evaluation walks the tree recursively, asks the resolver
 * for the text of a name when it reaches that name, and hands operators and functions finished
 * numbers.
 */
#include "generation/values/formula_eval.h"

#include <type_traits>
#include <vector>

#include "base/trim.h"
#include "generation/values/formula_parser.h"
#include "generation/values/formula_token.h"
#include "generation/values/formula_value.h"

namespace formula {

namespace {

using values::Decimal;

// Reports every refusal as overflow, so callers must rule out a zero divisor first; the decimal
// type answers nothing for both.
FormulaResult<Decimal> checked(std::optional<Decimal> value) {
  if (!value) return base::Err<FormulaError>{overflow()};
  return *value;
}

FormulaResult<Decimal> power(const Decimal& x, const Decimal& y) {
  // Nothing comes back both for a fraction and for a whole number beyond 64 bits, so 2 **
  // 99999999999999999999 gets this message too.
  std::optional<int64_t> e = y.to_i64();
  if (!e) return fail("Показатель степени должен быть целым.");
  if (*e > 30 || *e < -30) return fail("Слишком большая степень.");
  if (*e < 0 && x.is_zero()) return fail("Деление на ноль.");
  if (*e == 0) return Decimal::from_int(1);
  uint64_t bits = static_cast<uint64_t>(*e < 0 ? -*e : *e);
  Decimal result = Decimal::from_int(1);
  Decimal base = x;
  // Binary exponentiation: base is squared once per bit, and result takes it where the bit is set.
  // For 2 ** 10 (binary 1010), result becomes 4, then 4 * 256 = 1024.
  while (bits != 0) {
    if (bits & 1) {
      std::optional<Decimal> next = result.checked_mul(base);
      if (!next) return base::Err<FormulaError>{overflow()};
      result = *next;
    }
    bits >>= 1;
    // Squaring after the last bit would be unused and could overflow for nothing: 10 ** 16 fits,
    // but 10^16 squared does not.
    if (bits != 0) {
      std::optional<Decimal> squared = base.checked_mul(base);
      if (!squared) return base::Err<FormulaError>{overflow()};
      base = *squared;
    }
  }
  if (*e > 0) return result;
  std::optional<Decimal> reciprocal = Decimal::from_int(1).checked_div(result);
  // The smallest non-zero power, 10^-28, has a reciprocal that still fits, so a refusal here means
  // the power was rounded to zero, as in 0.001 ** -30.
  if (!reciprocal) return fail("Деление на ноль.");
  return *reciprocal;
}

FormulaResult<Decimal> binary(BinaryOp op, const Decimal& x, const Decimal& y) {
  switch (op) {
    case BinaryOp::Add: return checked(x.checked_add(y));
    case BinaryOp::Sub: return checked(x.checked_sub(y));
    case BinaryOp::Mul: return checked(x.checked_mul(y));
    case BinaryOp::Div:
      if (y.is_zero()) return fail("Деление на ноль.");
      return checked(x.checked_div(y));
    case BinaryOp::Mod:
      if (y.is_zero()) return fail("Остаток от деления на ноль.");
      return checked(x.checked_rem(y));
    case BinaryOp::IntDiv: {
      if (y.is_zero()) return fail("Деление на ноль.");
      FormulaResult<Decimal> q = checked(x.checked_div(y));
      if (!q) return q;
      // Rounds down, not toward zero: -7 // 2 is -3.5 and becomes -4.
      return q->floor();
    }
    case BinaryOp::Pow: return power(x, y);
  }
  return base::Err<FormulaError>{overflow()};
}

FormulaResult<Decimal> call(const std::string& name, const std::vector<Decimal>& args) {
  if (name == "abs") {
    if (args.size() != 1) return fail("abs() принимает одно значение.");
    return args[0].abs();
  }
  if (name == "min" || name == "max") {
    if (args.empty()) return fail(name + "() требует значения.");
    Decimal best = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
      int order = args[i].compare(best);
      // Strict comparisons keep the earlier argument on a tie.
      if (name == "min" ? order < 0 : order > 0) best = args[i];
    }
    return best;
  }
  if (name == "round") {
    if (args.empty() || args.size() > 2) return fail("round() принимает одно или два значения.");
    int64_t places = 0;
    if (args.size() == 2) {
      std::optional<int64_t> p = args[1].to_i64();
      if (!p) return fail("Точность округления должна быть целой.");
      // This range check also makes the later narrowing to int lossless.
      if (*p < 0 || *p > 20) return fail("Точность округления должна быть от 0 до 20.");
      places = *p;
    }
    return args[0].round_dp(static_cast<int>(places));
  }
  return fail("Неизвестная функция «" + name + "». Разрешены round, abs, min, max.");
}

}  // namespace

FormulaResult<Decimal> eval(const Expr& node, const Resolver& resolver, int depth) {
  // Checked on entry, before any descent, which bounds the recursion. A node at depth 60 is still
  // evaluated; one at 61 ends the whole formula.
  if (depth > kMaxDepth) return fail("Формула слишком сложная.");
  return std::visit(
      [&](const auto& n) -> FormulaResult<Decimal> {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Expr::Number>) {
          return n.value;
        } else if constexpr (std::is_same_v<N, Expr::Var>) {
          base::Result<std::string> text = resolver(n.name);
          if (!text) return fail(text.error());
          return parse_value(n.name, *text);
        } else if constexpr (std::is_same_v<N, Expr::Unary>) {
          FormulaResult<Decimal> operand = eval(*n.operand, resolver, depth + 1);
          // An error and a unary plus both hand the operand back as it is.
          if (!operand || n.sign == Sign::Plus) return operand;
          return operand->negated();
        } else if constexpr (std::is_same_v<N, Expr::Binary>) {
          FormulaResult<Decimal> left = eval(*n.left, resolver, depth + 1);
          // Returning before the right side is evaluated makes the leftmost error win: 1/0 +
          // nobody reports the division, not the name.
          if (!left) return left;
          FormulaResult<Decimal> right = eval(*n.right, resolver, depth + 1);
          if (!right) return right;
          return binary(n.op, *left, *right);
        } else {
          std::vector<Decimal> args;
          for (const ExprPtr& arg : n.args) {
            FormulaResult<Decimal> value = eval(*arg, resolver, depth + 1);
            // Arguments are evaluated before the function name is looked at, so sqrt(1/0) reports
            // the division, not the unknown function.
            if (!value) return value;
            args.push_back(*value);
          }
          return call(n.name, args);
        }
      },
      node.node);
}

FormulaResult<std::string> evaluate(std::string_view text, const Resolver& resolver) {
  std::string_view trimmed = base::trim_view(text);
  if (trimmed.empty()) return fail("Формула не заполнена.");
  // Measured after trimming, so blanks around the formula do not count toward the limit.
  if (trimmed.size() > kMaxFormulaBytes) return fail("Формула слишком длинная.");
  FormulaResult<std::vector<Token>> tokens = tokenize(trimmed);
  if (!tokens) return pass(std::move(tokens));
  FormulaResult<ExprPtr> root = Parser(std::move(tokens).value()).parse();
  if (!root) return pass(std::move(root));
  FormulaResult<Decimal> value = eval(**root, resolver, 0);
  if (!value) return pass(std::move(value));
  std::string out = value->round_dp(10).to_string();
  // Without this test the loop would eat the zeros of a whole number and turn 100 into 1.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // Must follow the stripping: -0.00000000001 rounds to "-0.0000000000" and only then shrinks to
  // "-0".
  if (out == "-0") out.erase(0, 1);
  return out;
}

}  // namespace formula
