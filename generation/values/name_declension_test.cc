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
      {"Семен Петров", "datv", "Семену Петрову"},
      {"  Иванов \u00A0 Иван\t", "gent", "Иванова Ивана"},
      {"   ", "gent", ""},
      // A surname the dictionary lacks declines by its ending.
      {"Зубарев Степан", "gent", "Зубарева Степана"},
      // Words that cannot be declined stay as written.
      {"Иванов Xyz", "gent", "Иванова Xyz"},
      {"Иванов И.И.", "gent", "Иванова И.И."},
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
      // A woman's surname on a man's name contradicts itself: it stays.
      {"Иванова Пётр Иванович", "datv", "Иванова Петру Ивановичу"},
      // No first name or patronymic: the surname's ending.
      {"Иванова", "gent", "Ивановой"},
      {"Иванов", "datv", "Иванову"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.case_code);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, c.case_code), c.declined);
  }
}

// Each class of names in the three cases: the spelling as typed, gender
// agreement, foreign and Turkic names, double names. Names the test
// lexicon lacks go by their endings.
TEST(NameDeclensionTest, DeclinesEveryClassOfNames) {
  struct Case {
    std::string value;
    std::string genitive, dative, accusative;
  };
  const std::vector<Case> cases = {
      // е stays е and ё stays ё as typed, whatever the dictionary writes.
      {"Федоров Семен Петрович", "Федорова Семена Петровича", "Федорову Семену Петровичу", "Федорова Семена Петровича"},
      {"Королев Артем", "Королева Артема", "Королеву Артему", "Королева Артема"},
      {"Королёва Ольга Петровна", "Королёвой Ольги Петровны", "Королёвой Ольге Петровне", "Королёву Ольгу Петровну"},
      {"Семёнов Пётр", "Семёнова Петра", "Семёнову Петру", "Семёнова Петра"},
      // Letter case: a capital stays, the rest comes lower case; each part
      // of a hyphenated word keeps its own first letter.
      {"ИВАНОВ ИВАН", "Иванова Ивана", "Иванову Ивану", "Иванова Ивана"},
      {"иванов-шиц роман", "иванова-шица романа", "иванову-шицу роману", "иванова-шица романа"},
      {"Иванов-шиц Роман", "Иванова-шица Романа", "Иванову-шицу Роману", "Иванова-шица Романа"},
      {"СМИРНОВ-ЛИ ИВАН", "Смирнова-Ли Ивана", "Смирнову-Ли Ивану", "Смирнова-Ли Ивана"},
      // So is a word that keeps its form.
      {"БИЗЕ ИВАН АЛИ ОГЛЫ", "Бизе Ивана Али Оглы", "Бизе Ивану Али Оглы", "Бизе Ивана Али Оглы"},
      // Women's names in a consonant, and a woman's surname in a consonant,
      // do not decline; a man's does.
      {"Сидорова Кармен Ивановна", "Сидоровой Кармен Ивановны", "Сидоровой Кармен Ивановне",
       "Сидорову Кармен Ивановну"},
      {"Шевчук Анна", "Шевчук Анны", "Шевчук Анне", "Шевчук Анну"},
      {"Шевчук Иван", "Шевчука Ивана", "Шевчуку Ивану", "Шевчука Ивана"},
      {"Пиаф Эдит", "Пиаф Эдит", "Пиаф Эдит", "Пиаф Эдит"},
      // Foreign surnames in a vowel, and in a stressed "-а", do not decline;
      // Slavic and unstressed "-а"/"-я" surnames do, men's too.
      {"Россини Джоаккино", "Россини Джоаккино", "Россини Джоаккино", "Россини Джоаккино"},
      {"Бизе Иван", "Бизе Ивана", "Бизе Ивану", "Бизе Ивана"},
      {"Дюма Иван", "Дюма Ивана", "Дюма Ивану", "Дюма Ивана"},
      {"Гарсиа Роман", "Гарсиа Романа", "Гарсиа Роману", "Гарсиа Романа"},
      {"Глинка Роман Петрович", "Глинки Романа Петровича", "Глинке Роману Петровичу", "Глинку Романа Петровича"},
      {"Берия Анна Ивановна", "Берии Анны Ивановны", "Берии Анне Ивановне", "Берию Анну Ивановну"},
      {"Седых Анна", "Седых Анны", "Седых Анне", "Седых Анну"},
      {"Толстая Ольга", "Толстой Ольги", "Толстой Ольге", "Толстую Ольгу"},
      {"Достоевский Иван", "Достоевского Ивана", "Достоевскому Ивану", "Достоевского Ивана"},
      // A man's patronymic after a first name alone reads as a surname.
      {"Анна Шостакович", "Анны Шостакович", "Анне Шостакович", "Анну Шостакович"},
      {"Рыжая Анна", "Рыжей Анны", "Рыжей Анне", "Рыжую Анну"},
      // A name has one patronymic: after it, such an ending is a surname's.
      {"Анна Сергеевна Шостакович", "Анны Сергеевны Шостакович", "Анне Сергеевне Шостакович",
       "Анну Сергеевну Шостакович"},
      // Two given names side by side: the first gives the gender.
      {"Роман Мария Шиц", "Романа Марии Шица", "Роману Марии Шицу", "Романа Марию Шица"},
      {"Шиц Анна Мария", "Шиц Анны Марии", "Шиц Анне Марии", "Шиц Анну Марию"},
      // A name the dictionary lacks: by its ending in the person's gender.
      {"Иванов Хаджибег Петрович", "Иванова Хаджибега Петровича", "Иванову Хаджибегу Петровичу",
       "Иванова Хаджибега Петровича"},
      {"Хаджибег Иванов", "Хаджибега Иванова", "Хаджибегу Иванову", "Хаджибега Иванова"},
      {"Петрова Айгерим Ивановна", "Петровой Айгерим Ивановны", "Петровой Айгерим Ивановне",
       "Петрову Айгерим Ивановну"},
      {"Шиц Медея Ивановна", "Шиц Медеи Ивановны", "Шиц Медее Ивановне", "Шиц Медею Ивановну"},
      // A Baltic man's first-name ending tells a man when nothing else does.
      {"Шиц Витаутас", "Шица Витаутаса", "Шицу Витаутасу", "Шица Витаутаса"},
      {"Шиц Гунтарс", "Шица Гунтарса", "Шицу Гунтарсу", "Шица Гунтарса"},
      // Double surnames and names: each part on its own.
      {"Иванов-Шиц Роман", "Иванова-Шица Романа", "Иванову-Шицу Роману", "Иванова-Шица Романа"},
      {"Смирнов-Ли Иван", "Смирнова-Ли Ивана", "Смирнову-Ли Ивану", "Смирнова-Ли Ивана"},
      {"Петрова-Водкина Анна-Мария", "Петровой-Водкиной Анны-Марии", "Петровой-Водкиной Анне-Марии",
       "Петрову-Водкину Анну-Марию"},
      {"Фон-Дервиз Иван", "Фон-Дервиза Ивана", "Фон-Дервизу Ивану", "Фон-Дервиза Ивана"},
      // A first part that is no surname by itself stays.
      {"Бонч-Бруевич Иван", "Бонч-Бруевича Ивана", "Бонч-Бруевичу Ивану", "Бонч-Бруевича Ивана"},
      {"Роман ван Бетховен", "Романа ван Бетховена", "Роману ван Бетховену", "Романа ван Бетховена"},
      // Turkic patronymics: "оглы", "кызы" and the father's name stay.
      {"Мамедов Иван Али оглы", "Мамедова Ивана Али оглы", "Мамедову Ивану Али оглы", "Мамедова Ивана Али оглы"},
      {"Алиева Анна Гусейн кызы", "Алиевой Анны Гусейн кызы", "Алиевой Анне Гусейн кызы",
       "Алиеву Анну Гусейн кызы"},
      // Without a father's name the word before the marker is the first name.
      {"Алиева Анна кызы", "Алиевой Анны кызы", "Алиевой Анне кызы", "Алиеву Анну кызы"},
      {"Иван Али оглы", "Ивана Али оглы", "Ивану Али оглы", "Ивана Али оглы"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, "gent"), c.genitive);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, "datv"), c.dative);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, "accs"), c.accusative);
  }
}

// A word longer than any name is not analysed, and a long value of words
// comes back word for word.
TEST(NameDeclensionTest, HostileValuesStayAsWritten) {
  std::string long_word;
  for (int i = 0; i < 10000; ++i) long_word += "ов";
  EXPECT_EQ(decline_fio(&analyzer(), long_word, "gent"), long_word);
  EXPECT_EQ(decline_fio(&analyzer(), "Иванов " + long_word, "gent"), "Иванова " + long_word);
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "шшш ";
  many.pop_back();
  EXPECT_EQ(decline_fio(&analyzer(), many, "datv"), many);
  // Bytes that are not UTF-8 stay as they were.
  EXPECT_EQ(decline_fio(&analyzer(), "Иванов \xFF\xC0\xAF", "gent"), "Иванова \xFF\xC0\xAF");
}

TEST(NameDeclensionTest, WithoutAnalyserValueIsUnchanged) {
  EXPECT_EQ(decline_fio(nullptr, "  Иванов   Иван ", "gent"), "  Иванов   Иван ");
}

}  // namespace
}  // namespace transformers
