// The hand-written table of full names (testdata/full_names.tsv), declined
// through the process-wide analyser and the built-in dictionary, as a
// computed field declines them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "generation/values/name_declension.h"

namespace transformers {
namespace {

std::vector<std::vector<std::string>> rows() {
  std::ifstream in(std::filesystem::path(BLANKO_FULL_NAMES_TABLE));
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    out.push_back(fields);
  }
  return out;
}

TEST(FullNamesTest, TheBuiltInDictionaryDeclinesEveryNameOfTheTable) {
  ASSERT_NE(morph(), nullptr);
  const std::vector<std::vector<std::string>> table = rows();
  ASSERT_GE(table.size(), 150u);
  const char* cases[] = {"gent", "datv", "accs"};
  for (const std::vector<std::string>& row : table) {
    ASSERT_EQ(row.size(), 5u);
    for (int c = 0; c < 3; ++c) {
      const std::string got = decline_fio(row[1], cases[c]);
      if (got != row[2 + c]) ADD_FAILURE() << row[1] << ", " << cases[c] << ": " << got << " instead of " << row[2 + c];
    }
  }
}

// Surnames of the usual shapes that the lists do not hold decline by their
// ending.
TEST(FullNamesTest, SurnamesAbsentFromTheListsDeclineByTheirEnding) {
  struct Case {
    const char* value;
    const char* genitive;
  };
  const Case cases[] = {
      {"Закрутнев Иван Петрович", "Закрутнева Ивана Петровича"},
      {"Тюрлюпова Анна Сергеевна", "Тюрлюповой Анны Сергеевны"},
      {"Квакшин Олег Игоревич", "Квакшина Олега Игоревича"},
      {"Хрумкина Ольга Ивановна", "Хрумкиной Ольги Ивановны"},
  };
  for (const Case& c : cases) EXPECT_EQ(decline_fio(c.value, "gent"), c.genitive) << c.value;
}

}  // namespace
}  // namespace transformers
