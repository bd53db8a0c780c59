/*
 * Reads the code points once from left to right; each turn of the loop skips a white space
 * character or emits one number, name or sign, and the first error ends the run. The stack of open
 * brackets is the one piece of context carried between tokens: it decides whether a comma between
 * digits is decimal. Whether brackets balance is left to the parser.
 */
#include "generation/values/formula_token.h"

#include "generation/values/unicode_text.h"

namespace formula {

bool operator==(const Token& a, const Token& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TokenKind::Ident) return a.text == b.text;
  if (a.kind == TokenKind::Number) return a.number == b.number;
  return true;
}

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

FormulaResult<std::vector<Token>> tokenize(std::string_view text) {
  const std::vector<char32_t> cs = values::code_points(text);
  const size_t n = cs.size();
  // Past the end this gives U'\0', which equals none of the characters the lookahead tests for.
  auto at = [&](size_t i) -> char32_t { return i < n ? cs[i] : U'\0'; };
  std::vector<Token> tokens;
  std::vector<bool> calls;  // one flag per open "(": did it open a call?
  size_t i = 0;
  while (i < n) {
    const char32_t c = cs[i];
    if (values::is_white_space(c)) {
      ++i;
      continue;
    }
    if (is_digit(c) || (c == U'.' && i + 1 < n && is_digit(cs[i + 1]))) {
      // The innermost open bracket decides. In "max((1,5), 2)" the flags at the first comma are
      // true, false, so it is decimal and gives 1.5; once the inner bracket closes, the next comma
      // separates arguments.
      const bool in_call = !calls.empty() && calls.back();
      std::string literal;
      bool point = false;
      // Takes at most one separator and stores a comma as a point. A second one ends the literal,
      // so "1.2.3" gives 1.2 and then 0.3. A comma needs a digit right after it; a point does not,
      // so "5." is 5.
      while (i < n) {
        const char32_t d = cs[i];
        if (is_digit(d)) {
          literal.push_back(static_cast<char>(d));
        } else if (d == U'.' && !point) {
          point = true;
          literal.push_back('.');
        } else if (d == U',' && !point && !in_call && i + 1 < n && is_digit(cs[i + 1])) {
          point = true;
          literal.push_back('.');
        } else {
          break;
        }
        ++i;
      }
      std::optional<values::Decimal> value = values::Decimal::parse(literal);
      if (!value) return fail("Некорректное число «" + literal + "» в формуле.");
      // The sign must touch the number to make a percentage. Before an ASCII letter, a digit, "("
      // or "_" it is left for the switch below and becomes the remainder operator, as in "10%5".
      if (at(i) == U'%') {
        const char32_t after = at(i + 1);
        if (i + 1 >= n || !(is_ascii_letter(after) || is_digit(after) || after == U'(' ||
                             after == U'_')) {
          value = value->checked_div(values::Decimal::from_int(100));
          if (!value) return base::Err<FormulaError>{overflow()};
          ++i;
        }
      }
      tokens.push_back(Token::num(*value));
      continue;
    }
    if (values::is_alphabetic(c) || c == U'_') {
      std::string name;
      while (i < n && (values::is_alphabetic(cs[i]) || values::is_numeric(cs[i]) || cs[i] == U'_')) {
        name += values::utf8(cs[i]);
        ++i;
      }
      tokens.push_back(Token::ident(std::move(name)));
      continue;
    }
    switch (c) {
      case U'(':
        // White space leaves no token, so "max (1,5)" counts as a call too, matching the parser's
        // rule of a name followed by "(".
        calls.push_back(!tokens.empty() && tokens.back().kind == TokenKind::Ident);
        tokens.push_back(Token::of(TokenKind::LParen));
        break;
      case U')':
        // An unmatched ")" still becomes a token, and the parser refuses it; the check avoids
        // popping an empty stack.
        if (!calls.empty()) calls.pop_back();
        tokens.push_back(Token::of(TokenKind::RParen));
        break;
      case U'*':
        // The longer operator wins. The extra step here covers its second character, and the
        // shared step after the switch covers the other.
        if (at(i + 1) == U'*') {
          tokens.push_back(Token::of(TokenKind::StarStar));
          ++i;
        } else {
          tokens.push_back(Token::of(TokenKind::Star));
        }
        break;
      case U'/':
        if (at(i + 1) == U'/') {
          tokens.push_back(Token::of(TokenKind::SlashSlash));
          ++i;
        } else {
          tokens.push_back(Token::of(TokenKind::Slash));
        }
        break;
      case U'+': tokens.push_back(Token::of(TokenKind::Plus)); break;
      case U'-': tokens.push_back(Token::of(TokenKind::Minus)); break;
      case U',': tokens.push_back(Token::of(TokenKind::Comma)); break;
      case U'%': tokens.push_back(Token::of(TokenKind::Percent)); break;
      default:
        return fail("Недопустимый символ «" + values::utf8(c) + "» в формуле.");
    }
    ++i;
  }
  return tokens;
}

}  // namespace formula
