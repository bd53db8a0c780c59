#include "generation/values/name_declension.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "morphology/analysis/test_dictionary.h"

namespace transformers {
namespace {

// The analyser of the test lexicon (a few names, surnames and patronymics
// in the OpenCorpora format), whatever dictionary the program carries.
const ::morph::MorphAnalyzer& analyzer() { return ::morph::testing::test_analyzer(); }

TEST(NameDeclensionTest, DeclinesEachWord) {
  struct Case {
    std::string value;
    std::string case_code;
    std::string declined;
  };
  const std::vector<Case> cases = {
      {"Иванов Иван Иванович", "gent", "Иванова Ивана Ивановича"},
      {"Иванов Иван Иванович", "datv", "Иванову Ивану Ивановичу"},
      {"Иванов Иван Иванович", "accs", "Иванова Ивана Ивановича"},
      {"ИВАНОВ", "gent", "Иванова"},
      {"иванов", "gent", "иванова"},
      {"Семен Петров", "datv", "Семёну Петрову"},
      {"  Иванов \u00A0 Иван\t", "gent", "Иванова Ивана"},
      {"   ", "gent", ""},
      // A surname the dictionary lacks declines by its ending.
      {"Зубарев Степан", "gent", "Зубарева Степана"},
      // Words that cannot be declined stay as written.
      {"Иванов Xyz", "gent", "Иванова Xyz"},
      {"Шевчук Иван", "gent", "Шевчук Ивана"},
      // A double name the dictionary lacks declines in both parts.
      {"Анна-Мария", "gent", "Анны-Марии"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.case_code);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, c.case_code), c.declined);
  }
}

TEST(NameDeclensionTest, KeepsTheWholeNameInOneGender) {
  struct Case {
    std::string value;
    std::string case_code;
    std::string declined;
  };
  const std::vector<Case> cases = {
      // The patronymic decides; the surname's feminine parse is declined.
      {"Петрова Анна Сергеевна", "gent", "Петровой Анны Сергеевны"},
      {"Петрова Анна Сергеевна", "datv", "Петровой Анне Сергеевне"},
      {"Петрова Анна Сергеевна", "accs", "Петрову Анну Сергеевну"},
      // Without a patronymic the first name decides.
      {"Анна Петрова", "datv", "Анне Петровой"},
      // A man's name takes the masculine reading of "Иванова", although
      // the feminine one ranks first.
      {"Иванова Пётр Иванович", "gent", "Иванова Петра Ивановича"},
      {"Иванова Степан", "datv", "Иванову Степану"},
      // No first name or patronymic: the best parse.
      {"Иванова", "gent", "Ивановой"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.case_code);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, c.case_code), c.declined);
  }
}

TEST(NameDeclensionTest, WithoutAnalyserValueIsUnchanged) {
  EXPECT_EQ(decline_fio(nullptr, "  Иванов   Иван ", "gent"), "  Иванов   Иван ");
}

}  // namespace
}  // namespace transformers
