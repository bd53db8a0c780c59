#include "generation/values/sum_words.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace transformers
