#include "tools/namelex/name_lists.h"

#include <gtest/gtest.h>

namespace namelex {
namespace {

TEST(NameListsTest, FirstNamesAreFilteredByShapeCountAndGender) {
  const std::string tsv =
      "name\tcount\tgender\n"
      "Иван\t100\tm\n"
      "Иван\t7\t\n"          // unknown gender: the list's own gender for the name
      "Анна\t50\tf\n"
      "Артем\t4\tm\n"        // counted with the "ё" spelling
      "Артём\t3\tm\n"
      "Саша\t6\tf\n"        // shared by men and women: both
      "Зоя\t9\t\n"           // unknown gender: "-я" is feminine
      "Игорь\t9\t\n"         // unknown gender and "-ь": left out
      "Абонент\t30\tu\n"     // either gender: noise
      "иван\t60\tm\n"        // not written as a name
      "ИВАН\t60\tm\n"
      "Вячеславович\t16\tm\n"  // a patronymic
      "Редкий\t4\tm\n"       // too rare
      "Анна-Мария\t5\tf\n"
      "Анна--Мария\t5\tf\n"
      "Нинель\t8\tm\n";      // a woman's name filed under men
  auto names = read_first_names(tsv, "first_names.tsv");
  ASSERT_TRUE(names.ok()) << names.error();
  std::vector<std::string> got;
  for (const FirstNameEntry& e : *names) {
    got.push_back(e.name + (e.gender == Gender::kMasculine ? "/m/" : "/f/") + std::to_string(e.count));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"иван/m/107", "анна/f/50", "зоя/f/9", "нинель/f/8", "артём/m/7",
                                           "саша/m/6", "саша/f/6", "анна-мария/f/5"}));
}

TEST(NameListsTest, FirstNamesOfSeveralFilesAreCountedTogether) {
  const std::string listed =
      "name\tcount\tgender\n"
      "Иван\t100\tm\n"
      "Пьер\t2\tm\n"       // too rare alone
      "Марлен\t26\tm\n";   // shared by men and women: both
  const std::string added =
      "name\tcount\tgender\n"
      "Пьер\t5\tm\n"
      "Мэрилин\t5\tf\n";
  auto names = read_first_names({{listed, "first_names.tsv"}, {added, "first_names_added.tsv"}});
  ASSERT_TRUE(names.ok()) << names.error();
  std::vector<std::string> got;
  for (const FirstNameEntry& e : *names) {
    got.push_back(e.name + (e.gender == Gender::kMasculine ? "/m/" : "/f/") + std::to_string(e.count));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"иван/m/100", "марлен/m/26", "марлен/f/26", "пьер/m/7", "мэрилин/f/5"}));
  auto bad = read_first_names({{listed, "first_names.tsv"}, {"name\tcount\tgender\nЛуи\tx\tm\n", "first_names_added.tsv"}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "first_names_added.tsv: line 2: bad count");
}

TEST(NameListsTest, PatronymicsPairTheirMasculineAndFeminineForms) {
  const std::string tsv =
      "patronymic\tcount\tgender\tfirst_name\n"
      "Иванович\t500\tm\tИван\n"
      "Ивановна\t400\tf\tИван\n"
      "Ильинична\t300\tf\tИлья\n"  // its masculine form is derived
      "Лукич\t150\tm\tЛука\n"
      "Лукична\t20\tf\tЛука\n"     // the listed feminine form wins over the derived one
      "Редкович\t50\tm\tРедко\n"   // too rare
      "Петров\t900\tm\t\n";        // no patronymic
  auto pairs = read_patronymics(tsv, "patronymics.tsv");
  ASSERT_TRUE(pairs.ok()) << pairs.error();
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0].masculine, "иванович");
  EXPECT_EQ((*pairs)[0].feminine, "ивановна");
  EXPECT_EQ((*pairs)[1].masculine, "ильич");
  EXPECT_EQ((*pairs)[1].feminine, "ильинична");
  EXPECT_EQ((*pairs)[1].masculine_count, 0u);
  EXPECT_EQ((*pairs)[2].masculine, "лукич");
  EXPECT_EQ((*pairs)[2].feminine, "лукична");
}

TEST(NameListsTest, ABadCountNamesItsLine) {
  auto surnames = read_surnames("surname\tcount\nИванов\t10\nПетров\tмного\n", "surnames.tsv");
  ASSERT_FALSE(surnames.ok());
  EXPECT_EQ(surnames.error(), "surnames.tsv: line 3: bad count");
  auto first = read_first_names("name\tcount\tgender\nИван\n", "first_names.tsv");
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error(), "first_names.tsv: line 2: bad count");
}

}  // namespace
}  // namespace namelex
