#include "tools/namelex/common_words.h"

#include <gtest/gtest.h>

namespace namelex {
namespace {

std::string word_with(const Lexeme& lexeme, std::vector<std::string> grammemes) {
  for (const Form& form : lexeme.forms) {
    if (form.grammemes == grammemes) return form.word;
  }
  return "";
}

TEST(CommonWordsTest, ReadsInvariableWordsAdjectivesAndLexemesFormByForm) {
  auto words = read_common_words(
      "# comment\n"
      "words PRCL: не то\n"
      "\n"
      "adj сильный силён\n"
      "lexeme VERB,impf,intr\n"
      "  быть INFN\n"
      "  есть sing,3per,pres,indc\n",
      "words.txt");
  ASSERT_TRUE(words.ok()) << words.error();
  ASSERT_EQ(words->size(), 4u);
  EXPECT_EQ((*words)[0].grammemes, std::vector<std::string>{"PRCL"});
  EXPECT_EQ((*words)[1].forms.front().word, "то");
  const Lexeme& strong = (*words)[2];
  EXPECT_EQ(strong.grammemes, (std::vector<std::string>{"ADJF", "Qual"}));
  EXPECT_EQ(word_with(strong, {"anim", "masc", "sing", "accs"}), "сильного");
  EXPECT_EQ(word_with(strong, {"inan", "masc", "sing", "accs"}), "сильный");
  EXPECT_EQ(word_with(strong, {"femn", "sing", "accs"}), "сильную");
  EXPECT_EQ(word_with(strong, {"ADJS", "masc", "sing"}), "силён");
  EXPECT_EQ(word_with(strong, {"COMP", "Cmp2"}), "посильнее");
  EXPECT_EQ(word_with(strong, {"Supr", "masc", "sing", "nomn"}), "сильнейший");
  EXPECT_EQ(strong.forms.back().word, "наисильнейшие");
  const Lexeme& be = (*words)[3];
  ASSERT_EQ(be.forms.size(), 2u);
  EXPECT_EQ(be.forms[1].grammemes, (std::vector<std::string>{"sing", "3per", "pres", "indc"}));
}

TEST(CommonWordsTest, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"  быть INFN\n", "w: line 1: a form line outside a lexeme or with extra text"},
      {"words PREP в\n", "w: line 1: expected: words POS: word ..."},
      {"# c\nadj стол -\n", "w: line 2: not an adjective: стол"},
      {"noun дом\n", "w: line 1: unknown line: noun"},
      {"lexeme NOUN\n", "w: a lexeme without forms"},
  };
  for (const Case& c : cases) {
    auto words = read_common_words(c.text, "w");
    ASSERT_FALSE(words.ok()) << c.text;
    EXPECT_EQ(words.error(), c.error);
  }
}

}  // namespace
}  // namespace namelex
