/*
 * Implements checked decimal arithmetic by widening the 96-bit mantissas to unbounded integers,
 * computing there, and narrowing once at the end. Operands of different scales are first brought
 * to a common one, so sums and comparisons are exact before any rounding. Addition, multiplication
 * and remainder narrow through one fitting routine, while division looks for its own scale because
 * its quotient may never terminate. The sign travels beside the magnitude, so rounding works on
 * non-negative numbers.
 */
#include "generation/values/decimal.h"

#include <algorithm>
#include <limits>

#include <boost/multiprecision/cpp_int.hpp>

namespace values {

using BigInt = boost::multiprecision::cpp_int;

// The one place that splits a mantissa into its two words and joins them again. build does not
// check its precondition, so callers must compare with the limit first.
struct DecimalAccess {
  static BigInt magnitude(const Decimal& d) {
    BigInt m = d.hi_;
    m <<= 64;
    m += d.lo_;
    return m;
  }
  // REQUIRES: magnitude < 2^96, 0 <= scale <= kMaxScale.
  static Decimal build(const BigInt& magnitude, int scale, bool negative) {
    Decimal d;
    d.lo_ = static_cast<uint64_t>(magnitude & BigInt(std::numeric_limits<uint64_t>::max()));
    d.hi_ = static_cast<uint32_t>(magnitude >> 64);
    d.scale_ = static_cast<uint8_t>(scale);
    d.negative_ = negative;
    return d;
  }
};

namespace {

const BigInt& limit() {
  static const BigInt value = BigInt(1) << 96;
  return value;
}

BigInt pow10(int n) {
  BigInt p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// a / d rounded to the nearest whole number, a midpoint away from zero.
// REQUIRES: a >= 0, d > 0.
BigInt div_round(const BigInt& a, const BigInt& d) {
  BigInt q = a / d;
  BigInt r = a - q * d;
  // Testing the doubled remainder keeps the midpoint test in whole numbers: 25 / 10 leaves 5, and
  // 10 >= 10 lifts 2 to 3.
  if (r * 2 >= d) ++q;
  return q;
}

// The value magnitude / 10^scale fitted to the type: as many places as fit,
// at most kMaxScale, rounded once. Nothing when the integer part is too big.
std::optional<Decimal> fit(const BigInt& magnitude, int scale, bool negative) {
  int cut = std::max(0, scale - Decimal::kMaxScale);
  while (true) {
    // Each attempt divides the original magnitude, not the previous attempt's result, because
    // rounding twice could turn 0.45 into 0.5 and then 1. For 2^96 - 1 plus 0.4, the sum at scale
    // 1 is too big, and dropping one place gives 2^96 - 1 again.
    BigInt m = cut == 0 ? magnitude : div_round(magnitude, pow10(cut));
    if (m < limit()) return DecimalAccess::build(m, scale - cut, negative);
    if (scale - cut == 0) return std::nullopt;
    ++cut;
  }
}

// REQUIRES: scale >= d.scale(), since pow10 answers 1 for a negative exponent and the value would
// stay unscaled.
BigInt signed_value(const Decimal& d, int scale) {
  BigInt v = DecimalAccess::magnitude(d) * pow10(scale - d.scale());
  return d.is_negative() ? BigInt(-v) : v;
}

}  // namespace

Decimal Decimal::from_int(int64_t value) {
  // Widened before the sign is flipped, because negating INT64_MIN in 64 bits would overflow.
  BigInt m = value;
  bool negative = value < 0;
  if (negative) m = -m;
  return DecimalAccess::build(m, 0, negative);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  BigInt magnitude = 0;
  int scale = 0;
  bool seen_point = false;
  bool seen_digit = false;
  bool truncated = false;  // fractional digits are no longer kept
  bool round_up = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (seen_point) return std::nullopt;
      seen_point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    seen_digit = true;
    int digit = c - '0';
    if (!seen_point) {
      magnitude = magnitude * 10 + digit;
      // Checked after every digit, so a long run of digits is refused early instead of growing the
      // number without bound.
      if (magnitude >= limit()) return std::nullopt;
      continue;
    }
    // Dropped digits still pass the checks above, so a letter or a second point far out in the
    // fraction refuses the text.
    if (truncated) continue;
    BigInt next = magnitude * 10 + digit;
    if (scale == kMaxScale || next >= limit()) {
      truncated = true;
      // The first dropped digit alone settles the rounding: 5 or more means at least half a unit
      // of the last kept place, whatever follows.
      round_up = digit >= 5;
      continue;
    }
    magnitude = next;
    ++scale;
  }
  if (!seen_digit) return std::nullopt;
  if (round_up) {
    ++magnitude;
    // Rounding up can carry the mantissa to exactly 2^96. Giving up one fractional place makes it
    // fit again; with no place left the integer part itself is too big.
    while (magnitude >= limit() && scale > 0) {
      magnitude = div_round(magnitude, 10);
      --scale;
    }
    if (magnitude >= limit()) return std::nullopt;
  }
  return DecimalAccess::build(magnitude, scale, negative);
}

std::optional<Decimal> Decimal::checked_add(const Decimal& other) const {
  int scale = std::max<int>(scale_, other.scale_);
  BigInt sum = signed_value(*this, scale) + signed_value(other, scale);
  bool negative = sum < 0;
  return fit(negative ? BigInt(-sum) : sum, scale, negative);
}

std::optional<Decimal> Decimal::checked_sub(const Decimal& other) const {
  return checked_add(other.negated());
}

std::optional<Decimal> Decimal::checked_mul(const Decimal& other) const {
  return fit(DecimalAccess::magnitude(*this) * DecimalAccess::magnitude(other),
             scale_ + other.scale_, negative_ != other.negative_);
}

std::optional<Decimal> Decimal::checked_div(const Decimal& divisor) const {
  if (divisor.is_zero()) return std::nullopt;
  // The exact quotient is numerator / denominator.
  BigInt numerator = DecimalAccess::magnitude(*this) * pow10(divisor.scale_);
  BigInt denominator = DecimalAccess::magnitude(divisor) * pow10(scale_);
  bool negative = negative_ != divisor.negative_;
  // Tries the most places first and takes the first scale whose rounded quotient fits. 1000000 / 3
  // settles at scale 23, where the mantissa has 29 digits; scale 24 would need 30.
  for (int scale = kMaxScale; scale >= 0; --scale) {
    BigInt m = div_round(numerator * pow10(scale), denominator);
    if (m >= limit()) continue;
    // A zero quotient is divisible by 10 at every step, so the scale test is what ends this loop.
    while (scale > 0 && m % 10 == 0) {
      m /= 10;
      --scale;
    }
    return DecimalAccess::build(m, scale, negative);
  }
  return std::nullopt;
}

std::optional<Decimal> Decimal::checked_rem(const Decimal& divisor) const {
  if (divisor.is_zero()) return std::nullopt;
  int scale = std::max<int>(scale_, divisor.scale_);
  BigInt a = DecimalAccess::magnitude(*this) * pow10(scale - scale_);
  BigInt b = DecimalAccess::magnitude(divisor) * pow10(scale - divisor.scale_);
  // The remainder is below both operands, so it fits at this scale.
  return fit(a % b, scale, negative_);
}

Decimal Decimal::negated() const {
  Decimal d = *this;
  d.negative_ = !negative_;
  return d;
}

Decimal Decimal::abs() const {
  Decimal d = *this;
  d.negative_ = false;
  return d;
}

Decimal Decimal::floor() const {
  BigInt m = DecimalAccess::magnitude(*this);
  BigInt p = pow10(scale_);
  BigInt q = m / p;
  // Division of the magnitude truncates toward zero, so a negative value with a fraction needs one
  // more: -2.5 gives 2, then 3, read as -3.
  if (negative_ && q * p != m) ++q;
  return DecimalAccess::build(q, 0, negative_);
}

Decimal Decimal::round_dp(int places) const {
  if (places < 0) places = 0;
  if (scale_ <= places) return *this;
  // At least one place is dropped here, so the result is far below the limit and build's
  // precondition holds.
  BigInt m = div_round(DecimalAccess::magnitude(*this), pow10(scale_ - places));
  return DecimalAccess::build(m, places, negative_);
}

bool Decimal::is_integer() const {
  return DecimalAccess::magnitude(*this) % pow10(scale_) == 0;
}

std::optional<int64_t> Decimal::to_i64() const {
  if (!is_integer()) return std::nullopt;
  BigInt v = signed_value(*this, scale_) / pow10(scale_);
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) {
    return std::nullopt;
  }
  return static_cast<int64_t>(v);
}

int Decimal::compare(const Decimal& other) const {
  int scale = std::max<int>(scale_, other.scale_);
  BigInt a = signed_value(*this, scale);
  BigInt b = signed_value(other, scale);
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::string Decimal::to_string() const {
  std::string digits = DecimalAccess::magnitude(*this).str();
  // Pads so that a digit always stands before the point: mantissa 5 at scale 1 becomes "05", then
  // "0.5".
  if (digits.size() < static_cast<size_t>(scale_) + 1) {
    digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
  }
  if (scale_ > 0) digits.insert(digits.size() - scale_, ".");
  return negative_ ? "-" + digits : digits;
}

}  // namespace values
