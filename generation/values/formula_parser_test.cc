/*
 * Checks the tokenizer and the parser by turning their results into text and comparing it with
 * tables of expected strings. An error is rendered as its message, so one column holds both good
 * results and failures. The parser cases start from formula text and pass through tokenize()
 * first, so a change in how text is split can break either table.
 */
#include "generation/values/formula_parser.h"

#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "generation/values/formula_token.h"

namespace formula {
namespace {

// Names get the prefix "id:" to set them apart from numbers. Numbers print their stored value, not
// their spelling, so "50%" shows as 0.5.
std::string show(const Token& t) {
  switch (t.kind) {
    case TokenKind::Number: return t.number.to_string();
    case TokenKind::Ident: return "id:" + t.text;
    case TokenKind::Plus: return "+";
    case TokenKind::Minus: return "-";
    case TokenKind::Star: return "*";
    case TokenKind::Slash: return "/";
    case TokenKind::Percent: return "%";
    case TokenKind::SlashSlash: return "//";
    case TokenKind::StarStar: return "**";
    case TokenKind::LParen: return "(";
    case TokenKind::RParen: return ")";
    case TokenKind::Comma: return ",";
  }
  // Reached just for a value outside the enum, since the switch handles each enumerator.
  return "?";
}

// Tokens joined by spaces, or the error text.
std::string tokens_of(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) return tokens.error().message;
  std::string out;
  for (const Token& t : *tokens) out += (out.empty() ? "" : " ") + show(t);
  return out;
}

// Each binary node gets its own round brackets, which makes grouping and precedence visible. Signs
// get none, and calls use square brackets with "; ", so an argument list cannot be mistaken for a
// group: "max((1,5), 2)" gives max[1.5; 2].
std::string show(const Expr& e) {
  return std::visit(
      [](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Expr::Number>) {
          return n.value.to_string();
        } else if constexpr (std::is_same_v<N, Expr::Var>) {
          return n.name;
        } else if constexpr (std::is_same_v<N, Expr::Unary>) {
          return std::string(n.sign == Sign::Plus ? "+" : "-") + show(*n.operand);
        } else if constexpr (std::is_same_v<N, Expr::Binary>) {
          // Indexed by the value of BinaryOp, so the order must follow the enum: IntDiv is 5 and
          // picks "//". A new operator needs its entry at the same position.
          static const char* ops[] = {"+", "-", "*", "/", "%", "//", "**"};
          return "(" + show(*n.left) + " " + ops[static_cast<int>(n.op)] + " " + show(*n.right) +
                 ")";
        } else {
          // The branch left for Call. Another node type added to the variant would land here and
          // fail to compile unless it had a matching name and args.
          std::string out = n.name + "[";
          for (size_t i = 0; i < n.args.size(); ++i) out += (i ? "; " : "") + show(*n.args[i]);
          return out + "]";
        }
      },
      e.node);
}

// The tree in prefix-free bracketed form, or the error text.
std::string tree_of(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) return tokens.error().message;
  // parse() can be called on an rvalue alone, hence the temporary Parser.
  auto root = Parser(std::move(tokens).value()).parse();
  if (!root) return root.error().message;
  // The first star unwraps the result, the second the owning pointer.
  return show(**root);
}

TEST(FormulaTokenTest, Tokens) {
  struct Case {
    std::string text;
    std::string tokens;
  };
  // Several cases come in pairs that differ in one detail. A comma between digits is decimal in
  // "1,5 + 2" but separates arguments in "max(1,5)", and an extra pair of brackets makes it
  // decimal again. "10%*x" holds a percentage, while "10%x" is a remainder. "1e5" shows that there
  // is no exponent notation: it is the number 1 and the name e5.
  const std::vector<Case> cases = {
      {"1,5 + 2", "1.5 + 2"},
      {"max(1,5)", "id:max ( 1 , 5 )"},
      {"max((1,5), 2)", "id:max ( ( 1.5 ) , 2 )"},
      {"max (1,5)", "id:max ( 1 , 5 )"},
      {"1, 5", "1 , 5"},
      {"1,x", "1 , id:x"},
      {"50%", "0.5"},
      {"10%*x", "0.1 * id:x"},
      {"10%x", "10 % id:x"},
      {"10%(x)", "10 % ( id:x )"},
      {"10%_a", "10 % id:_a"},
      {"10%5", "10 % 5"},
      {"50 %", "50 %"},
      {"1.2.3", "1.2 0.3"},
      {"5.", "5"},
      {".5", "0.5"},
      {"1e5", "1 id:e5"},
      {"2**3//4", "2 ** 3 // 4"},
      {"сумма_2\u00A0*\u202Fx1", "id:сумма_2 * id:x1"},
      {"ROUND(1)", "id:ROUND ( 1 )"},
      {".", "Недопустимый символ «.» в формуле."},
      {"a = 1", "Недопустимый символ «=» в формуле."},
      {"5 \u2212 1", "Недопустимый символ «\u2212» в формуле."},
      {"123456789012345678901234567890", "Некорректное число «123456789012345678901234567890» в формуле."},
      {"99999999999999999999999999999,5", "Некорректное число «99999999999999999999999999999.5» в формуле."},
  };
  // The trace names the input of a failing row, and EXPECT_EQ lets the remaining rows run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokens_of(c.text), c.tokens);
  }
}

TEST(FormulaParserTest, TreesAndErrors) {
  struct Case {
    std::string text;
    std::string tree;
  };
  // Some errors here follow from the token split. In "50 %" the space keeps the sign apart from
  // the number, so it is a remainder with no right operand. In "1, 5" the comma is not followed by
  // a digit at once and stays behind as a separate token.
  const std::vector<Case> cases = {
      {"8 - 3 - 2", "((8 - 3) - 2)"},
      {"8 / 4 / 2", "((8 / 4) / 2)"},
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"-2 ** 2", "-(2 ** 2)"},
      {"2 ** -1", "(2 ** -1)"},
      {"2 ** 3 ** 2", "(2 ** (3 ** 2))"},
      {"--5", "--5"},
      {"+-5", "+-5"},
      {"7 // 2 % 3", "((7 // 2) % 3)"},
      {"f()", "f[]"},
      {"max((1,5), 2)", "max[1.5; 2]"},
      {"(x)", "x"},
      {"f(1,)", "Ожидалось число, поле или скобка."},
      {"()", "Ожидалось число, поле или скобка."},
      {"f(1 2)", "Не закрыта скобка в функции f()."},
      {"f(1", "Не закрыта скобка в функции f()."},
      {"(1+2", "Не закрыта скобка в формуле."},
      {"1+", "Формула обрывается на выражении."},
      {"50 %", "Формула обрывается на выражении."},
      {"x%", "Формула обрывается на выражении."},
      {"1)", "Лишние символы в конце формулы."},
      {"1, 5", "Лишние символы в конце формулы."},
      {"1.2.3", "Лишние символы в конце формулы."},
      {"2x", "Лишние символы в конце формулы."},
      {"1e5", "Лишние символы в конце формулы."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tree_of(c.text), c.tree);
  }
}

}  // namespace
}  // namespace formula
