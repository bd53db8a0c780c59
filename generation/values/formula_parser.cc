/*
 * Builds the tree by having each grammar level call the next tighter one, from sums down to
 * primaries, which return to sums inside brackets and argument lists. The levels share tokens_ and
 * pos_; pos_ just moves forward, so one token of lookahead decides each choice. The first error is
 * handed straight up and ends the parse.
 */
#include "generation/values/formula_parser.h"

namespace formula {

namespace {

ExprPtr binary(BinaryOp op, ExprPtr left, ExprPtr right) {
  return make_expr(Expr::Binary{op, std::move(left), std::move(right)});
}

}  // namespace

FormulaResult<ExprPtr> Parser::parse() && {
  FormulaResult<ExprPtr> root = parse_add();
  if (!root) return root;
  // A level stops at a token it cannot use, so leftovers surface here: "2x" is a number and a
  // name, and the sum ends with pos_ at 1 of 2.
  if (pos_ < tokens_.size()) return fail("Лишние символы в конце формулы.");
  return root;
}

// Operators and brackets compare by kind alone, so Token::of() is enough to match them. At the end
// of the list the answer is false, which spares callers an end check.
bool Parser::take(const Token& token) {
  if (pos_ < tokens_.size() && tokens_[pos_] == token) {
    ++pos_;
    return true;
  }
  return false;
}

FormulaResult<ExprPtr> Parser::parse_add() {
  FormulaResult<ExprPtr> left = parse_mul();
  if (!left) return left;
  ExprPtr node = std::move(left).value();
  while (true) {
    BinaryOp op;
    if (take(Token::of(TokenKind::Plus))) {
      op = BinaryOp::Add;
    } else if (take(Token::of(TokenKind::Minus))) {
      op = BinaryOp::Sub;
    } else {
      return node;
    }
    FormulaResult<ExprPtr> right = parse_mul();
    if (!right) return right;
    // The tree so far becomes the left child: 8 - 3 - 2 grows from 8 to (8 - 3) to ((8 - 3) - 2).
    node = binary(op, std::move(node), std::move(right).value());
  }
}

FormulaResult<ExprPtr> Parser::parse_mul() {
  FormulaResult<ExprPtr> left = parse_unary();
  if (!left) return left;
  ExprPtr node = std::move(left).value();
  while (true) {
    BinaryOp op;
    if (take(Token::of(TokenKind::Star))) {
      op = BinaryOp::Mul;
    } else if (take(Token::of(TokenKind::Slash))) {
      op = BinaryOp::Div;
    } else if (take(Token::of(TokenKind::Percent))) {
      op = BinaryOp::Mod;
    } else if (take(Token::of(TokenKind::SlashSlash))) {
      op = BinaryOp::IntDiv;
    } else {
      return node;
    }
    FormulaResult<ExprPtr> right = parse_unary();
    if (!right) return right;
    node = binary(op, std::move(node), std::move(right).value());
  }
}

FormulaResult<ExprPtr> Parser::parse_unary() {
  for (Sign sign : {Sign::Plus, Sign::Minus}) {
    if (take(Token::of(sign == Sign::Plus ? TokenKind::Plus : TokenKind::Minus))) {
      FormulaResult<ExprPtr> operand = parse_unary();
      if (!operand) return operand;
      return make_expr(Expr::Unary{sign, std::move(operand).value()});
    }
  }
  FormulaResult<ExprPtr> primary = parse_primary();
  if (!primary) return primary;
  // The power is looked for after a primary, inside a sign already taken, so -2 ** 2 is -(2 ** 2).
  // Reading the exponent with parse_unary() admits 2 ** -1 and groups 2 ** 3 ** 2 as 2 ** (3 **
  // 2).
  if (take(Token::of(TokenKind::StarStar))) {
    FormulaResult<ExprPtr> exponent = parse_unary();
    if (!exponent) return exponent;
    return binary(BinaryOp::Pow, std::move(primary).value(), std::move(exponent).value());
  }
  return primary;
}

FormulaResult<ExprPtr> Parser::parse_primary() {
  if (pos_ >= tokens_.size()) return fail("Формула обрывается на выражении.");
  // The token can be moved out because pos_ has passed it and never goes back.
  Token token = std::move(tokens_[pos_++]);
  switch (token.kind) {
    case TokenKind::Number:
      return make_expr(Expr::Number{token.number});
    case TokenKind::Ident: {
      if (!take(Token::of(TokenKind::LParen))) return make_expr(Expr::Var{std::move(token.text)});
      Expr::Call call{std::move(token.text), {}};
      // An empty list is accepted here alone; after a comma an argument must follow, so "f(1,)"
      // fails in parse_primary() at the bracket.
      if (take(Token::of(TokenKind::RParen))) return make_expr(std::move(call));
      while (true) {
        FormulaResult<ExprPtr> arg = parse_add();
        if (!arg) return pass(std::move(arg));
        call.args.push_back(std::move(arg).value());
        if (take(Token::of(TokenKind::Comma))) continue;
        if (take(Token::of(TokenKind::RParen))) return make_expr(std::move(call));
        // Also reached when two arguments have no comma between them, as in "f(1 2)".
        return fail("Не закрыта скобка в функции " + call.name + "().");
      }
    }
    case TokenKind::LParen: {
      FormulaResult<ExprPtr> inner = parse_add();
      if (!inner) return inner;
      if (!take(Token::of(TokenKind::RParen))) return fail("Не закрыта скобка в формуле.");
      return inner;
    }
    default:
      return fail("Ожидалось число, поле или скобка.");
  }
}

}  // namespace formula
