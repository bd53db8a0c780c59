#include "generation/values/transformers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace transformers {
namespace {

TEST(TransformersTest, ListInOrder) {
  const std::vector<TransformerInfo> list = transformers();
  std::vector<std::string> keys;
  for (const auto& t : list) keys.push_back(t.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"none", "fio_genitive", "fio_dative", "fio_accusative",
                                            "date_russian", "date_short", "sum_words"}));
  nlohmann::ordered_json json = list[4];
  EXPECT_EQ(json.dump(), R"({"key":"date_russian","label":"Дата: «29» сентября 2026 г."})");
}

TEST(TransformersTest, ApplyByName) {
  struct Case {
    std::string name;
    std::string value;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"date_russian", "2026-09-29", "«29» сентября 2026 г."},
      {"date_russian", "29.09.2026", "«29» сентября 2026 г."},
      {"date_russian", "29/09/2026", "«29» сентября 2026 г."},
      {"date_russian", "2026/09/29", "«29» сентября 2026 г."},
      {"date_russian", "29-09-2026", "«29» сентября 2026 г."},
      {"date_russian", "1.5.2026", "«1» мая 2026 г."},
      {"date_russian", " 31.02.2026 ", " 31.02.2026 "},
      {"date_russian", "сегодня", "сегодня"},
      {"date_short", "2026-3-5", "05.03.2026"},
      {"date_short", "31.12.0999", "31.12.0999"},
      {" sum_words ", "112", "Сто двенадцать рублей 00 копеек"},
      {"sum_words", "1 000 000", "Один миллион рублей 00 копеек"},
      {"SUM_WORDS", "112", "112"},
      {"none", " 112 ", " 112 "},
      {"", "112", "112"},
      {"unknown", "112", "112"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.value);
    EXPECT_EQ(apply_transform(c.name, c.value), c.result);
  }
}

}  // namespace
}  // namespace transformers
