/*
 * Table tests for Decimal: reading and printing, the five checked operations, rounding, and
 * comparison. Operands are read from text, and results are mostly compared as text, because
 * numeric equality ignores the scale and would not tell 3.00 from 3. Many rows sit at the edges of
 * the type, around 2^96 - 1 and the 28th decimal place.
 */
#include "generation/values/decimal.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace values {
namespace {

constexpr const char* kMax = "79228162514264337593543950335";  // 2^96 - 1

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. A text that
// does not parse is reported and the test goes on with zero.
Decimal D(const std::string& text) {
  auto d = Decimal::parse(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal());
}

// Maps a refusal to a word no number prints as, so tables can hold successes and failures in one
// column.
std::string S(const std::optional<Decimal>& d) { return d ? d->to_string() : "none"; }

TEST(DecimalTest, ParseAndPrint) {
  struct Case {
    std::string text;
    std::string printed;  // "none" when refused
  };
  // The two rows that add a fraction to the largest mantissa differ only in the dropped digit: .4
  // is rounded away, while .5 carries to 2^96 and refuses the text.
  const std::vector<Case> cases = {
      {"0", "0"},
      {"-0", "-0"},
      {"+12", "12"},
      {"1.50", "1.50"},
      {"5.", "5"},
      {".5", "0.5"},
      {"-.25", "-0.25"},
      {kMax, kMax},
      {"79228162514264337593543950336", "none"},
      {"123456789012345678901234567890", "none"},
      {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
      {"1.00000000000000000000000000005", "1.0000000000000000000000000001"},
      {"79228162514264337593543950335.4", kMax},
      {"79228162514264337593543950335.5", "none"},
      {"", "none"},
      {".", "none"},
      {"-", "none"},
      {"1.2.3", "none"},
      {"1,5", "none"},
      {"1e5", "none"},
      {" 1", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(S(Decimal::parse(c.text)), c.printed);
  }
}

TEST(DecimalTest, Arithmetic) {
  struct Case {
    std::string a;
    char op;
    std::string b;
    std::string result;  // "none" when the operation fails
  };
  // Trailing zeros tell the operations apart: 1.50 + 1.50 keeps scale 2, but 10 / 4 is stripped to
  // 2.5. The two tiny products need 29 places, so mantissa 1 rounds to zero and mantissa 5 rounds
  // up to one unit in the 28th.
  const std::vector<Case> cases = {
      {"0.1", '+', "0.2", "0.3"},
      {"1.50", '+', "1.50", "3.00"},
      {"-5", '+', "2.5", "-2.5"},
      {kMax, '+', "1", "none"},
      {kMax, '+', "0.4", kMax},
      {"-" + std::string(kMax), '-', "1", "none"},
      {"1.5", '-', "2", "-0.5"},
      {"1.5", '*', "1.5", "2.25"},
      {"0", '*', "-1", "-0"},
      {"0.0000000000001", '*', "0.0000000000000001", "0.0000000000000000000000000000"},
      {"0.00000000000005", '*', "0.000000000000001", "0.0000000000000000000000000001"},
      {kMax, '*', "2", "none"},
      {kMax, '*', "0.5", "39614081257132168796771975168"},
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"10", '/', "4", "2.5"},
      {"-1", '/', "8", "-0.125"},
      {"1", '/', "0", "none"},
      {kMax, '/', "0.1", "none"},
      {"1000000", '/', "3", "333333.33333333333333333333333"},
      {"-7", '%', "2", "-1"},
      {"7.5", '%', "2", "1.5"},
      {"7", '%', "-2", "1"},
      {"5", '%', "0", "none"},
      {kMax, '%', "0.7", "0.0"},
      {kMax, '%', "0.8", "0.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.op + " " + c.b);
    Decimal a = D(c.a), b = D(c.b);
    std::optional<Decimal> r;
    switch (c.op) {
      case '+': r = a.checked_add(b); break;
      case '-': r = a.checked_sub(b); break;
      case '*': r = a.checked_mul(b); break;
      case '/': r = a.checked_div(b); break;
      case '%': r = a.checked_rem(b); break;
    }
    EXPECT_EQ(S(r), c.result);
  }
}

TEST(DecimalTest, RoundingAndFloor) {
  struct Case {
    std::string value;
    int places;
    std::string rounded;
    std::string floored;
  };
  // The tiny negative row shows that rounding to zero keeps both the sign and the requested
  // places, while the floor of the same value is -1.
  const std::vector<Case> cases = {
      {"2.5", 0, "3", "2"},
      {"-2.5", 0, "-3", "-3"},
      {"1.005", 2, "1.01", "1"},
      {"1.004", 2, "1.00", "1"},
      {"1.5", 3, "1.5", "1"},
      {"-7", 0, "-7", "-7"},
      {"-0.00000000001", 10, "-0.0000000000", "-1"},
      {"-3.5", 0, "-4", "-4"},
      {"0.3333333333333333333333333333", 10, "0.3333333333", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Decimal d = D(c.value);
    EXPECT_EQ(d.round_dp(c.places).to_string(), c.rounded);
    EXPECT_EQ(d.floor().to_string(), c.floored);
  }
}

TEST(DecimalTest, ComparisonAndConversion) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_EQ(D("-0"), D("0"));
  EXPECT_LT(D("-2").compare(D("1")), 0);
  // The mantissas alone, 1 and 9, would order these the wrong way; at the common scale 2 they are
  // 10 and 9.
  EXPECT_GT(D("0.1").compare(D("0.09")), 0);
  EXPECT_EQ(D("2.000").to_i64(), 2);
  // The 64-bit range is not symmetric: -2^63 fits and, in the next line, +2^63 does not.
  EXPECT_EQ(D("-9223372036854775808").to_i64(), INT64_MIN);
  EXPECT_EQ(D("9223372036854775808").to_i64(), std::nullopt);
  EXPECT_EQ(D("2.5").to_i64(), std::nullopt);
  EXPECT_EQ(Decimal::from_int(-42).to_string(), "-42");
  EXPECT_TRUE(D("0.000").is_zero());
  EXPECT_EQ(D("-1.25").abs().to_string(), "1.25");
  EXPECT_EQ(D("1.25").negated().to_string(), "-1.25");
}

}  // namespace
}  // namespace values
