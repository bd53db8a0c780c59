/*
 * Tests formulas from end to end, and the reading of field values on its own. A helper evaluates a
 * formula over a small fixed set of fields and flattens the outcome to one string, so result and
 * error rows share a table. Expected errors are full message texts, so a change of wording in the
 * evaluator or in value reading must be repeated here.
 */
#include "generation/values/formula_eval.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generation/values/formula_value.h"

namespace formula {
namespace {

// Result text or error text of `text` over a few fixed field values.
std::string run(const std::string& text) {
  static const std::map<std::string, std::string> fields = {
      {"x", "10"}, {"price", "1 200,50"}, {"when", "12.05.2024"}, {"empty", ""}};
  // Stands in for a real source of fields. Its own error text for an unknown name lets the tests
  // check that resolver messages pass through unchanged.
  auto result = evaluate(text, [](const std::string& name) -> base::Result<std::string> {
    auto it = fields.find(name);
    if (it == fields.end()) return base::Error("нет поля " + name);
    return it->second;
  });
  return result ? *result : result.error().message;
}

// Builds a sum of `terms` ones, whose value equals the number of terms. Additions nest to the
// left, so each further term puts the first one a level deeper.
std::string chain(int terms) {
  std::string text = "1";
  for (int i = 1; i < terms; ++i) text += "+1";
  return text;
}

TEST(FormulaEvalTest, Results) {
  struct Case {
    std::string text;
    std::string result;
  };
  // The last rows probe the depth limit from both sides. 61 terms put the deepest number at depth
  // 60, which is allowed, and 62 put it at 61. Sixty minus signs do the same with unary nodes and,
  // being even in number, leave 1. Parentheses add no level, so 61 pairs pass. Earlier rows fix
  // precedence: -2 ** 2 is -4 because the power binds first, and 2 ** 3 ** 2 is 2 ** 9.
  const std::vector<Case> cases = {
      {"1 / 3", "0.3333333333"},
      {"2 / 3", "0.6666666667"},
      {"0.1 + 0.2", "0.3"},
      {"1.50 + 1.50", "3"},
      {"10 / 4", "2.5"},
      {"100", "100"},
      {"-(0)", "0"},
      {"0 * -1", "0"},
      {"-0.00000000001", "0"},
      {"-2 ** 2", "-4"},
      {"round(2.5)", "3"},
      {"round(-2.5)", "-3"},
      {"round(1.005, 2)", "1.01"},
      {"round(1.5, 21)", "Точность округления должна быть от 0 до 20."},
      {"round(1.5, -1)", "Точность округления должна быть от 0 до 20."},
      {"round(1.5, 1.5)", "Точность округления должна быть целой."},
      {"round()", "round() принимает одно или два значения."},
      {"round(1, 2, 3)", "round() принимает одно или два значения."},
      {"2 ** 10", "1024"},
      {"2 ** -2", "0.25"},
      {"0 ** 0", "1"},
      {"2 ** 3 ** 2", "512"},
      {"0 ** -1", "Деление на ноль."},
      {"2 ** 31", "Слишком большая степень."},
      {"2 ** 30", "1073741824"},
      {"2 ** 0.5", "Показатель степени должен быть целым."},
      {"2 ** 99999999999999999999", "Показатель степени должен быть целым."},
      {"10 ** 30", "Переполнение при вычислении формулы."},
      {"0.001 ** 30", "0"},
      {"0.001 ** -30", "Деление на ноль."},
      {"-7 // 2", "-4"},
      {"7.5 // 2", "3"},
      {"-7 % 2", "-1"},
      {"7.5 % 2", "1.5"},
      {"5 // 0", "Деление на ноль."},
      {"5 / 0", "Деление на ноль."},
      {"5 % 0", "Остаток от деления на ноль."},
      {"79228162514264337593543950335 * 2", "Переполнение при вычислении формулы."},
      {"79228162514264337593543950335 + 1", "Переполнение при вычислении формулы."},
      {"min(3, 1, 2)", "1"},
      {"max(3, 1, 2)", "3"},
      {"max()", "max() требует значения."},
      {"min()", "min() требует значения."},
      {"abs(-1.5)", "1.5"},
      {"abs(1, 2)", "abs() принимает одно значение."},
      {"abs()", "abs() принимает одно значение."},
      {"sqrt(4)", "Неизвестная функция «sqrt». Разрешены round, abs, min, max."},
      {"Round(1)", "Неизвестная функция «Round». Разрешены round, abs, min, max."},
      {"sqrt(1/0)", "Деление на ноль."},
      {"x * 2 + price", "1220.5"},
      {"empty + 1", "1"},
      {"nobody + 1", "нет поля nobody"},
      {"when + 1", "Поле «when»: дата «12.05.2024» не является числом."},
      {"1/0 + nobody", "Деление на ноль."},
      {"50%*x", "5"},
      {"   ", "Формула не заполнена."},
      {"1 +", "Формула обрывается на выражении."},
      {chain(61), "61"},
      {chain(62), "Формула слишком сложная."},
      {std::string(60, '-') + "1", "1"},
      {std::string(61, '-') + "1", "Формула слишком сложная."},
      {std::string(61, '(') + "1" + std::string(61, ')'), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(c.text), c.result);
  }
}

TEST(FormulaEvalTest, LengthLimitInBytes) {
  std::string exact = "1" + std::string(498, ' ') + "1";  // 500 bytes: "1 … 1" is two numbers
  // A complaint from the parser proves that the text got past the length check; one more byte, two
  // lines below, gets the length error instead.
  EXPECT_EQ(run(exact), "Лишние символы в конце формулы.");
  EXPECT_EQ(run("  " + exact + "  "), "Лишние символы в конце формулы.");
  EXPECT_EQ(run(exact + "1"), "Формула слишком длинная.");
  std::string cyrillic;
  // The letter takes two bytes in UTF-8, so 250 of them reach the limit exactly. The formula is
  // then a single name, and the resolver's error shows that it was accepted; the 251st letter
  // makes 502 bytes.
  for (int i = 0; i < 250; ++i) cyrillic += "ж";  // 500 bytes
  EXPECT_EQ(run(cyrillic), "нет поля " + cyrillic);
  EXPECT_EQ(run(cyrillic + "ж"), "Формула слишком длинная.");
}

TEST(FormulaValueTest, ReadsNumbersAsTyped) {
  struct Case {
    std::string text;
    std::string value;  // the number, or the error text
  };
  // Dots and commas are the delicate part. A single dot is a decimal point, so 1.234 stays a
  // fraction, while 1.234.567 is read as grouped thousands. When both signs occur, the last one is
  // the decimal mark, as in 1.234,5 and 1,234.5. Texts shaped like dates get their own message,
  // and the error quotes the value with its blanks, as the row with 5/10/20 shows.
  const std::vector<Case> cases = {
      {"", "0"},
      {"   ", "0"},
      {"руб.", "0"},
      {"1 234,56 руб.", "1234.56"},
      {"1\u00A0234\u202F567", "1234567"},
      {"1.234.567", "1234567"},
      {"1.234", "1.234"},
      {"1.234,5", "1234.5"},
      {"1,234.5", "1234.5"},
      {"1,5", "1.5"},
      {"100 RUB", "100"},
      {"100₽", "100"},
      {"100 Руб", "100"},
      {"5 р.", "5"},
      {"-5", "-5"},
      {"1,234,567", "Поле «f»: значение «1,234,567» не является числом."},
      {"1.2345.678", "Поле «f»: значение «1.2345.678» не является числом."},
      {"1.23.456", "Поле «f»: дата «1.23.456» не является числом."},
      {"12.05.2024", "Поле «f»: дата «12.05.2024» не является числом."},
      {" 5/10/20 ", "Поле «f»: дата « 5/10/20 » не является числом."},
      {"5-10-20", "Поле «f»: дата «5-10-20» не является числом."},
      {"-5-2024", "Поле «f»: дата «-5-2024» не является числом."},
      {"20%", "Поле «f»: проценты не поддерживаются; укажите долю, например 0.2."},
      {"abc", "Поле «f»: значение «abc» не является числом."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = parse_value("f", c.text);
    // A value is compared in its printed form, so the scale counts as well: 1.234 must come back
    // with three places.
    EXPECT_EQ(value ? value->to_string() : value.error().message, c.value);
  }
}

// The last part must have two to four digits: 24 passes, 2 and 20245 do not. The parts before it
// may even be empty, as in "..12", but three digits are too many.
TEST(FormulaValueTest, DateLikeShapes) {
  EXPECT_TRUE(is_date_like("1.1.24"));
  EXPECT_TRUE(is_date_like("..12"));
  EXPECT_FALSE(is_date_like("1.1.2"));
  EXPECT_FALSE(is_date_like("1.1.20245"));
  EXPECT_FALSE(is_date_like("123.1.2024"));
  EXPECT_FALSE(is_date_like("1.1"));
  EXPECT_FALSE(is_date_like("1.a.2024"));
}

}  // namespace
}  // namespace formula
