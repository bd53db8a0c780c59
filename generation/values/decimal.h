// Decimal: an exact decimal number for formulas and amounts of money.
//
// A value is sign × mantissa / 10^scale with a 96-bit unsigned mantissa and a
// scale from 0 to 28, so it holds every decimal of up to 28 places whose
// integer part is below 2^96. The sign is kept apart from the mantissa, so a
// negative zero exists; it compares equal to zero and prints as "-0".
//
// Arithmetic is checked: an operation whose exact result needs more than 28
// places is rounded to the most places that still fit (a midpoint away from
// zero), and one whose integer part does not fit answers nothing. Values with
// trailing zeros keep them (1.50 has scale 2) and compare equal to the same
// number written without them.
//
// A Decimal is a plain value; all operations are pure and thread-safe.
#ifndef BLANKO_GENERATION_VALUES_DECIMAL_H_
#define BLANKO_GENERATION_VALUES_DECIMAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace values {

class Decimal {
 public:
  static constexpr int kMaxScale = 28;

  // Zero.
  Decimal() = default;
  static Decimal from_int(int64_t value);

  // Reads an optional "+" or "-", then decimal digits with at most one ".",
  // at least one digit in all ('5.' and '.5' read). Fractional digits beyond
  // what the type keeps are rounded off, a midpoint away from zero. Answers
  // nothing for any other text and for an integer part above 2^96 - 1,
  // also when rounding the fraction carries it there.
  static std::optional<Decimal> parse(std::string_view text);

  std::optional<Decimal> checked_add(const Decimal& other) const;
  std::optional<Decimal> checked_sub(const Decimal& other) const;
  std::optional<Decimal> checked_mul(const Decimal& other) const;
  // The quotient without trailing zeros (10 / 4 = 2.5, 4 / 2 = 2). Nothing
  // when `divisor` is zero or the quotient does not fit.
  std::optional<Decimal> checked_div(const Decimal& divisor) const;
  // The remainder of the truncating division, with the sign of this value
  // (-7 % 2 = -1). Nothing when `divisor` is zero.
  std::optional<Decimal> checked_rem(const Decimal& divisor) const;

  Decimal negated() const;
  Decimal abs() const;
  // The greatest whole number not above this value.
  Decimal floor() const;
  // Rounded to `places` decimal places, a midpoint away from zero; a value
  // with `places` places or fewer is returned unchanged.
  Decimal round_dp(int places) const;

  bool is_zero() const { return lo_ == 0 && hi_ == 0; }
  bool is_negative() const { return negative_; }
  int scale() const { return scale_; }
  bool is_integer() const;
  // The value as a 64-bit integer when it is whole and fits.
  std::optional<int64_t> to_i64() const;

  // Numeric comparison: <0, 0 or >0. Negative zero equals zero.
  int compare(const Decimal& other) const;
  friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }

  // Plain text: optional "-", the integer digits, and when the scale is not
  // zero a "." and exactly `scale` digits. No exponent, no grouping.
  std::string to_string() const;

 private:
  friend struct DecimalAccess;
  uint64_t lo_ = 0;  // low 64 bits of the mantissa
  uint32_t hi_ = 0;  // high 32 bits of the mantissa
  uint8_t scale_ = 0;
  bool negative_ = false;
};

}  // namespace values

#endif  // BLANKO_GENERATION_VALUES_DECIMAL_H_
