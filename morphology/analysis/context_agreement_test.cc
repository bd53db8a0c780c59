/*
 * Checks the agreement tests and their helpers on hand-made parses. The two agreement functions
 * are driven by tables whose rows each pair two parses with the expected answer, and the helpers
 * by direct calls. Many rows differ from an accepted pair in one grammeme, so a failure points to
 * the group of codes that went wrong.
 */
#include "morphology/analysis/context_agreement.h"

#include <gtest/gtest.h>

#include "morphology/analysis/context_test_parses.h"

namespace morph::context::agreement {
namespace {

TEST(ContextAgreementTest, NominalAgreement) {
  struct Case {
    Parse modifier, noun;
    bool agree;
  };
  // In the third row the shared "sing" satisfies number, while the extra "plur" switches the
  // gender test off, so "masc" and "femn" pass together. "Ms-f" is outside the gender group and
  // therefore counts as no gender at all. Animacy is not compared, so "anim" with "inan" agrees.
  const Case cases[] = {
      {P("ADJF", {"nomn", "sing", "masc"}), P("NOUN", {"nomn", "sing", "femn"}), false},
      {P("ADJF", {"nomn", "plur"}), P("NOUN", {"nomn", "plur", "femn"}), true},
      {P("ADJF", {"masc", "sing", "plur"}), P("NOUN", {"femn", "sing"}), true},
      {P("ADJF", {"gent"}), P("NOUN", {"datv"}), false},
      {P("ADJF", {"nomn", "accs"}), P("NOUN", {"accs"}), true},
      {P("ADJF", {}), P("NOUN", {"gent", "plur", "neut"}), true},
      {P("ADJF", {"nomn", "sing", "masc"}), P("NOUN", {"nomn", "sing", "Ms-f"}), true},
      {P("ADJF", {"nomn", "sing", "masc", "anim"}), P("NOUN", {"nomn", "sing", "masc", "inan"}), true},
      {P("ADJF", {"nomn", "sing"}), P("NOUN", {"nomn", "plur"}), false},
  };
  for (const Case& c : cases) {
    // The trace names both tags, since the rows have no titles of their own.
    SCOPED_TRACE(c.modifier.tag.to_string() + " / " + c.noun.tag.to_string());
    EXPECT_EQ(nominal_agreement(c.modifier, c.noun), c.agree);
    // Swapping the arguments must not change the answer, because every group is compared
    // symmetrically.
    EXPECT_EQ(nominal_agreement(c.noun, c.modifier), c.agree);
  }
}

TEST(ContextAgreementTest, SubjectAgreement) {
  struct Case {
    Parse subject, verb;
    bool agree;
  };
  // The noun with a "1per" verb fails although it has no person code itself. A bare "nomn" noun
  // fits a verb without grammemes, but two empty sets fail because the nominative is required, not
  // assumed.
  const Case cases[] = {
      {P("NPRO", {"nomn", "sing", "1per"}), P("VERB", {"sing", "1per", "pres"}), true},
      {P("NOUN", {"nomn", "sing"}), P("VERB", {"sing", "1per"}), false},
      {P("NOUN", {"nomn", "sing", "masc"}), P("VERB", {"sing", "femn", "past"}), false},
      {P("NOUN", {"nomn", "sing", "femn"}), P("VERB", {"sing", "femn", "past"}), true},
      {P("NOUN", {"nomn", "plur", "femn"}), P("VERB", {"plur", "past"}), true},
      {P("NOUN", {"nomn", "plur"}), P("VERB", {"sing", "3per", "pres"}), false},
      {P("NOUN", {"gent", "sing"}), P("VERB", {"sing", "3per", "pres"}), false},
      {P("NOUN", {"nomn", "sing"}), P("VERB", {"impr", "sing"}), false},
      {P("NOUN", {"nomn"}), P("VERB", {}), true},
      {P("NOUN", {}), P("VERB", {}), false},
      {P("NPRO", {"nomn", "sing", "3per"}), P("VERB", {"sing", "1per", "pres"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject.tag.to_string() + " / " + c.verb.tag.to_string());
    EXPECT_EQ(subject_agreement(c.subject, c.verb), c.agree);
  }
}

TEST(ContextAgreementTest, PrepositionsPartsOfSpeechAndGrammemes) {
  EXPECT_EQ(preposition_cases("из"), (std::vector<std::string_view>{"gent", "gen2"}));
  EXPECT_EQ(preposition_cases("на"), (std::vector<std::string_view>{"accs", "loct", "loc2"}));
  EXPECT_EQ(preposition_cases("после"), (std::vector<std::string_view>{"gent"}));
  EXPECT_EQ(preposition_cases("перед"), (std::vector<std::string_view>{"ablt"}));
  // The table is matched byte for byte, so the capital letter makes this an unknown preposition.
  EXPECT_TRUE(preposition_cases("В").empty());
  EXPECT_TRUE(preposition_cases("с").empty());

  // An empty list is false here, unlike a plain std::all_of.
  EXPECT_FALSE(all_pos({}, {"NOUN"}));
  EXPECT_TRUE(all_pos({P("NOUN", {}), P("NPRO", {})}, {"NOUN", "NPRO"}));
  EXPECT_FALSE(all_pos({P("NOUN", {}), P("NPRO", {})}, {"NOUN"}));

  const Parse noun = P("NOUN", {"gent", "sing", "masc"});
  // The part of speech is kept apart from the grammemes, so asking a noun for "NOUN" finds
  // nothing.
  EXPECT_FALSE(has_any(noun, {"NOUN"}));
  EXPECT_TRUE(has_any(noun, {"accs", "masc"}));
  EXPECT_FALSE(has_any(noun, std::vector<std::string_view>{}));
}

}  // namespace
}  // namespace morph::context::agreement
