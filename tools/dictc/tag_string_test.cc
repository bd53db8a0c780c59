#include "tools/dictc/tag_string.h"

#include <gtest/gtest.h>

namespace dictc {
namespace {

TEST(TagStringTest, JoinsLemmaAndFormGrammemes) {
  const struct {
    std::vector<std::string> lemma, form;
    std::string expected;
  } cases[] = {
      {{"NOUN", "anim", "masc", "Name"}, {"sing", "gent"}, "NOUN,anim,masc,Name sing,gent"},
      {{"CONJ"}, {}, "CONJ"},
      {{}, {"PREP"}, "PREP"},
      // A part of speech among the form's grammemes replaces the lemma's.
      {{"VERB", "impf", "tran"}, {"INFN"}, "INFN,impf,tran"},
      {{"ADJF", "Qual"}, {"COMP", "Cmp2"}, "COMP,Qual Cmp2"},
      // Repeats are written once, in their first place.
      {{"NOUN", "inan", "inan"}, {"inan", "sing", "sing"}, "NOUN,inan sing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Lemma lemma{"1", c.lemma, {}};
    auto tag = form_tag_string(lemma, LexiconForm{"x", c.form});
    ASSERT_TRUE(tag.ok()) << tag.error();
    EXPECT_EQ(*tag, c.expected);
  }
}

TEST(TagStringTest, RefusesUnknownCodesAndMissingPartOfSpeech) {
  const struct {
    std::vector<std::string> lemma, form;
    const char* message_part;
  } cases[] = {
      {{"NOUN", "anym"}, {}, "unknown grammeme anym"},
      {{"NOUN"}, {"Sing"}, "unknown grammeme Sing"},
      {{"anim"}, {"sing"}, "no part of speech"},
      {{"NOUN", "VERB"}, {}, "two parts of speech"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_part);
    auto tag = form_tag_string(Lemma{"5", c.lemma, {}}, LexiconForm{"x", c.form});
    ASSERT_FALSE(tag.ok());
    EXPECT_NE(tag.error().find(c.message_part), std::string::npos) << tag.error();
  }
}

}  // namespace
}  // namespace dictc
