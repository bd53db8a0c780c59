// Tokens of the formula language and the tokenizer that produces them.
//
// A formula is read as Unicode code points. Numbers take an ASCII decimal
// point, or a decimal comma when it cannot be an argument separator (outside
// a function's argument list and followed by a digit), and a trailing "%"
// that divides them by 100 when no name, number or "(" follows it. Names
// start with a letter (any script) or "_". White space between tokens is
// skipped. Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_FORMULA_TOKEN_H_
#define BLANKO_GENERATION_VALUES_FORMULA_TOKEN_H_

#include <string>
#include <string_view>
#include <vector>

#include "generation/values/decimal.h"
#include "generation/values/formula_error.h"

namespace formula {

enum class TokenKind {
  Number,
  Ident,
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  SlashSlash,
  StarStar,
  LParen,
  RParen,
  Comma,
};

struct Token {
  TokenKind kind;
  values::Decimal number;  // Number only
  std::string text;        // Ident only

  static Token of(TokenKind kind) { return Token{kind, {}, {}}; }
  static Token num(values::Decimal value) { return Token{TokenKind::Number, value, {}}; }
  static Token ident(std::string name) { return Token{TokenKind::Ident, {}, std::move(name)}; }

  // Same kind; for Ident the same text, for Number the same value.
  friend bool operator==(const Token& a, const Token& b);
};

// The tokens of `text`, or the first error ("Некорректное число «…» в
// формуле.", "Недопустимый символ «…» в формуле." or the overflow error).
FormulaResult<std::vector<Token>> tokenize(std::string_view text);

}  // namespace formula

#endif  // BLANKO_GENERATION_VALUES_FORMULA_TOKEN_H_
