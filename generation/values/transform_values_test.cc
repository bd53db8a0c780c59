#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generation/values/date_parser.h"
#include "generation/values/sum_words.h"

namespace transformers {
namespace {

TEST(SumWordsTest, SumsInWords) {
  struct Case {
    std::string value;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"1 000 000", "Один миллион рублей 00 копеек"},
      {"2000000001", "Два миллиарда один рубль 00 копеек"},
      {"3.99", "Три рубля 99 копеек"},
      {"112", "Сто двенадцать рублей 00 копеек"},
      {"1e3", "Одна тысяча рублей 00 копеек"},
      {"2 001,5", "Две тысячи один рубль 50 копеек"},
      {"-1,5", "Минус один рубль 50 копеек"},
      {"-0.5", "Минус ноль рублей 50 копеек"},
      {"1234.5", "Одна тысяча двести тридцать четыре рубля 50 копеек"},
      {"21,01", "Двадцать один рубль 01 копейка"},
      {"0", "Ноль рублей 00 копеек"},
      {" +5\u00A0000\u202F000 ", "Пять миллионов рублей 00 копеек"},
      {"11.12", "Одиннадцать рублей 12 копеек"},
      {"1.999", "Два рубля 00 копеек"},
      {"999999999999.994", "Девятьсот девяносто девять миллиардов девятьсот девяносто девять "
                           "миллионов девятьсот девяносто девять тысяч девятьсот девяносто "
                           "девять рублей 99 копеек"},
      {"999999999999.999", "999999999999.999"},
      {"1000000000000", "1000000000000"},
      {"-1e15", "-1e15"},
      {"1e400", "1e400"},
      {"1e-400", "Ноль рублей 00 копеек"},
      {"abc", "abc"},
      {"", ""},
      {"inf", "inf"},
      {"nan", "nan"},
      {"1.234.567", "1.234.567"},
      {"1\t000", "1\t000"},
      {"0x10", "0x10"},
      {"1e", "1e"},
      {".", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(sum_in_words(c.value), c.words);
  }
}

TEST(SumWordsTest, NumberWords) {
  EXPECT_EQ(under_1000(1, Gender::Feminine), "одна");
  EXPECT_EQ(under_1000(2, Gender::Feminine), "две");
  EXPECT_EQ(under_1000(12, Gender::Feminine), "двенадцать");
  EXPECT_EQ(under_1000(101, Gender::Masculine), "сто один");
  EXPECT_EQ(under_1000(340, Gender::Masculine), "триста сорок");
  EXPECT_EQ(under_1000(0, Gender::Masculine), "ноль");
  EXPECT_EQ(number_to_words(0), "ноль");
  EXPECT_EQ(number_to_words(1'000'000), "один миллион");
  EXPECT_EQ(number_to_words(2'000'000'001), "два миллиарда один");
  EXPECT_EQ(number_to_words(11'014'022), "одиннадцать миллионов четырнадцать тысяч двадцать два");
  EXPECT_EQ(number_to_words(21'000), "двадцать одна тысяча");
}

TEST(DateParserTest, Shapes) {
  struct Case {
    std::string text;
    std::optional<Date> date;
  };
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
