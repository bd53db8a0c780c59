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

// Names of three words in shapes other than surname, first name and
// patronymic: the patronymic before the surname, two given names, particles
// and Turkic patronymics.
TEST(FullNamesTest, NamesOfOtherShapesDecline) {
  struct Case {
    const char* value;
    const char* genitive;
    const char* dative;
    const char* accusative;
  };
  const Case cases[] = {
      // One patronymic: a last word that ends as one is the surname.
      {"Ирина Петровна Бабич", "Ирины Петровны Бабич", "Ирине Петровне Бабич", "Ирину Петровну Бабич"},
      {"Анна Сергеевна Мицкевич", "Анны Сергеевны Мицкевич", "Анне Сергеевне Мицкевич", "Анну Сергеевну Мицкевич"},
      {"Иван Петрович Бабич", "Ивана Петровича Бабича", "Ивану Петровичу Бабичу", "Ивана Петровича Бабича"},
      {"Виктор Робертович Цой", "Виктора Робертовича Цоя", "Виктору Робертовичу Цою", "Виктора Робертовича Цоя"},
      {"Анаит Ашотовна Петросян", "Анаит Ашотовны Петросян", "Анаит Ашотовне Петросян", "Анаит Ашотовну Петросян"},
      // Two given names: the first gives the gender.
      {"Иоганн Себастьян Бах", "Иоганна Себастьяна Баха", "Иоганну Себастьяну Баху", "Иоганна Себастьяна Баха"},
      {"Бах Иоганн Себастьян", "Баха Иоганна Себастьяна", "Баху Иоганну Себастьяну", "Баха Иоганна Себастьяна"},
      {"Вольфганг Амадей Моцарт", "Вольфганга Амадея Моцарта", "Вольфгангу Амадею Моцарту", "Вольфганга Амадея Моцарта"},
      {"Эрих Мария Ремарк", "Эриха Марии Ремарка", "Эриху Марии Ремарку", "Эриха Марию Ремарка"},
      {"Мартин Лютер Кинг", "Мартина Лютера Кинга", "Мартину Лютеру Кингу", "Мартина Лютера Кинга"},
      // Particles stay.
      {"Шарль де Голль", "Шарля де Голля", "Шарлю де Голлю", "Шарля де Голля"},
      {"Винсент Ван Гог", "Винсента Ван Гога", "Винсенту Ван Гогу", "Винсента Ван Гога"},
      {"Лопе де Вега", "Лопе де Веги", "Лопе де Веге", "Лопе де Вегу"},
      {"Жан-Клод Ван Дамм", "Жан-Клода Ван Дамма", "Жан-Клоду Ван Дамму", "Жан-Клода Ван Дамма"},
      {"Федерико Гарсиа Лорка", "Федерико Гарсиа Лорки", "Федерико Гарсиа Лорке", "Федерико Гарсиа Лорку"},
      // Turkic patronymics, before the surname too.
      {"Гейдар Алирза оглы Алиев", "Гейдара Алирза оглы Алиева", "Гейдару Алирза оглы Алиеву",
       "Гейдара Алирза оглы Алиева"},
      {"Гасанова Севиндж Рауф кызы", "Гасановой Севиндж Рауф кызы", "Гасановой Севиндж Рауф кызы",
       "Гасанову Севиндж Рауф кызы"},
      {"Ахмедова Дилноза Рустам кизи", "Ахмедовой Дилнозы Рустам кизи", "Ахмедовой Дилнозе Рустам кизи",
       "Ахмедову Дилнозу Рустам кизи"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decline_fio(c.value, "gent"), c.genitive);
    EXPECT_EQ(decline_fio(c.value, "datv"), c.dative);
    EXPECT_EQ(decline_fio(c.value, "accs"), c.accusative);
  }
}

}  // namespace
}  // namespace transformers
