#include "tools/dictc/lexeme_split.h"

#include <gtest/gtest.h>

namespace dictc {
namespace {

TEST(LexemeSplitTest, SplitsIntoStemPrefixesAndEndings) {
  const std::vector<std::string> prefixes = {"", "по", "наи"};
  const struct {
    std::vector<std::string> words;
    std::string stem;
    std::vector<SplitForm> forms;
  } cases[] = {
      {{"иван", "ивана", "иванами"}, "иван", {{0, ""}, {0, "а"}, {0, "ами"}}},
      {{"быстрый", "быстрее", "побыстрее"}, "быстр", {{0, "ый"}, {0, "ее"}, {1, "ее"}}},
      {{"хороший", "лучше", "получше", "наилучший"}, "", {{0, "хороший"}, {0, "лучше"}, {1, "лучше"}, {2, "лучший"}}},
      // The normal form starts with "по" itself: no prefix is split off.
      {{"поезд", "поезда"}, "поезд", {{0, ""}, {0, "а"}}},
      // The stem changes: everything is ending.
      {{"ёж", "ежа"}, "", {{0, "ёж"}, {0, "ежа"}}},
      // "е" (d0 b5) and "ё" (d1 91) differ in their first byte; "ж" (d0 b6)
      // and "з" (d0 b7) share one: the stem never ends inside a character.
      {{"пёс", "пса"}, "п", {{0, "ёс"}, {0, "са"}}},
      {{"жук", "зуб"}, "", {{0, "жук"}, {0, "зуб"}}},
      {{"и"}, "и", {{0, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0]);
    SplitLexeme split = split_lexeme(c.words, prefixes);
    EXPECT_EQ(split.stem, c.stem);
    ASSERT_EQ(split.forms.size(), c.forms.size());
    for (std::size_t j = 0; j < c.forms.size(); ++j) {
      EXPECT_EQ(split.forms[j].prefix, c.forms[j].prefix) << j;
      EXPECT_EQ(split.forms[j].suffix, c.forms[j].suffix) << j;
    }
  }
}

}  // namespace
}  // namespace dictc
