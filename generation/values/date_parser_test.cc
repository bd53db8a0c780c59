/*
 * Table test for parse_date, in which each row pairs a text with the date it must give, or with
 * nothing when the text must be refused.
 */
#include "generation/values/date_parser.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace transformers {
namespace {

TEST(DateParserTest, Shapes) {
  struct Case {
    std::string text;
    std::optional<Date> date;
  };
  // The leap-year rows pin the century rule: 2000 divides by 400 and has a 29 February, 2100
  // divides only by 100 and has none. The later rows each break one rule, such as a three-digit
  // day or mixed separators.
  const std::vector<Case> cases = {
      {"2026-09-29", Date{2026, 9, 29}},
      {"29.09.2026", Date{2026, 9, 29}},
      {"29/09/2026", Date{2026, 9, 29}},
      {"2026/09/29", Date{2026, 9, 29}},
      {"29-09-2026", Date{2026, 9, 29}},
      {" 1.5.2026\u00A0", Date{2026, 5, 1}},
      {"2026-3-5", Date{2026, 3, 5}},
      {"29.02.2024", Date{2024, 2, 29}},
      {"29.02.2100", std::nullopt},
      {"29.02.2000", Date{2000, 2, 29}},
      {"31.02.2026", std::nullopt},
      {"31.04.2026", std::nullopt},
      {"0.1.2026", std::nullopt},
      {"1.13.2026", std::nullopt},
      {"001.1.2026", std::nullopt},
      {"1.1.26", std::nullopt},
      {"1.1.20260", std::nullopt},
      {"2026.01.01", std::nullopt},
      {"1-1/2026", std::nullopt},
      {"29.09.2026 г.", std::nullopt},
      {"сегодня", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_date(c.text), c.date);
  }
}

}  // namespace
}  // namespace transformers
