#include "generation/values/value_checks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace value_checks {
namespace {

models::FieldInfo field(const std::string& key, const std::string& label, const std::string& type,
                        const std::string& source = "", const std::string& transform = "none") {
  models::FieldInfo f;
  f.key = key;
  f.label = label;
  f.field_type = type;
  f.source_key = source;
  f.transform = transform;
  return f;
}

// The warnings of one date field holding each value; the two-digit year and
// a day the month lacks are refused as the date transforms refuse them.
TEST(ValueChecksTest, DateFields) {
  struct Case {
    std::string value;
    std::string warning;  // "" when the value passes
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"18.12.2026", ""},
      {" 2026-12-18 ", ""},
      {"1.5.2026", ""},
      {"18/12/2026", ""},
      {"завтра", "Значение поля «Дата договора» («завтра») не распознано как дата и вставлено как есть."},
      {"31.02.2026", "Значение поля «Дата договора» («31.02.2026») не распознано как дата и вставлено как есть."},
      {"18.12.26 ", "Значение поля «Дата договора» («18.12.26») не распознано как дата и вставлено как есть."},
  };
  const std::vector<models::FieldInfo> fields = {field("contract_date", "Дата договора", "date"),
                                                 field("note", "Примечание", "text")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A text field holding the same value is never looked at.
    auto problems = check_values(fields, {{"contract_date", c.value}, {"note", c.value}});
    if (c.warning.empty()) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].key, "contract_date");
    EXPECT_EQ(problems[0].warning, c.warning);
    EXPECT_FALSE(problems[0].note.empty());
  }
  EXPECT_TRUE(check_values(fields, {}).empty());  // nothing entered at all

  // A long value is shown cut, on a character's boundary.
  std::string long_value;
  for (int i = 0; i < 1000; ++i) long_value += "я";
  auto cut = check_values(fields, {{"contract_date", long_value}});
  ASSERT_EQ(cut.size(), 1u);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "я";
  EXPECT_EQ(cut[0].warning,
            "Значение поля «Дата договора» («" + forty + "…») не распознано как дата и вставлено как есть.");
}

TEST(ValueChecksTest, ComputedSources) {
  const std::vector<models::FieldInfo> fields = {
      field("fio", "ФИО", "fio"),
      field("fio_gen", "ФИО в родительном", "computed", "fio", "fio_genitive"),
      field("typo", "", "computed", "ФИО", "fio_genitive"),
      field("blank", "Пусто", "computed", "  ", "sum_words"),
      field("chain", "Цепочка", "computed", "fio_gen", "none"),
      field("entered", "Из значений", "computed", "extra", "none"),
      // A formula field is computed from its formula, whatever its source says.
      field("total", "Итого", "formula", "nowhere"),
  };
  const auto problems = check_values(fields, {{"fio", "Иванов"}, {"extra", "x"}});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "typo");
  EXPECT_EQ(problems[0].warning,
            "Исходное поле «ФИО» вычисляемого поля «typo» не найдено, его значение пустое.");
  EXPECT_EQ(problems[1].key, "blank");
  EXPECT_EQ(problems[1].warning, "У вычисляемого поля «Пусто» не выбрано исходное поле, его значение пустое.");
  // The source field's value may be empty: that is the user's to fill.
  EXPECT_EQ(check_values(fields, {{"extra", "x"}}).size(), 2u);
}

}  // namespace
}  // namespace value_checks
