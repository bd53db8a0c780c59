#include "morphology/analysis/word_chain.h"

#include <gtest/gtest.h>

#include "morphology/analysis/compound.h"
#include "morphology/analysis/patterns.h"
#include "morphology/analysis/test_dictionary.h"

namespace morph {
namespace {

using testing::test_dictionary;

// Every route of the chain on the test lexicon: the first parse of each
// word (in the chain's own order), with or without a paradigm.
TEST(WordChainTest, EachRouteGivesItsFirstParse) {
  struct Case {
    std::string word;
    std::string normal_form;
    std::string tag;
    double score;
    bool paradigm;
  };
  const std::vector<Case> cases = {
      // special tokens
      {"123", "123", "NUMB intg", 1.0, false},
      {"xiv", "xiv", "ROMN", 1.0, false},
      {"...", "...", "PNCT", 1.0, false},
      // dictionary, as written and through "ё"
      {"ивана", "иван", "NOUN Name,anim,gent,masc,sing", 1.0, true},
      {"еж", "ёж", "NOUN anim,masc,nomn,sing", 1.0, true},
      {"семен", "семён", "NOUN Name,anim,masc,nomn,sing", 1.0, true},
      // known prefix before a dictionary noun
      {"нейрокнига", "нейрокнига", "NOUN femn,inan,nomn,sing", 0.75, true},
      {"антистол", "антистол", "NOUN inan,masc,nomn,sing", 0.75, true},
      // suffix prediction
      {"зубарев", "зубарев", "NOUN Surn,anim,masc,nomn,sing", -1, true},
      // ending patterns for words too short to predict
      {"шти", "шти", "INFN", 0.6, false},
      {"бет", "бть", "VERB 3per,pres,sing", 0.6, false},
      {"мой", "мый", "ADJF masc,nomn,sing", 0.6, false},
      {"ой", "ой", "UNKN", 0.1, false},
      // superlative with "наи", also through "не"
      {"наибыстрейший", "быстрый", "ADJF Qual,Supr,masc,nomn,sing", 1.0, false},
      {"наинекрасивейшая", "красивый", "ADJF Qual,Supr,masc,nomn,sing", 1.0, false},
      // adverb with "по-", repeated word, hyphenated compounds
      {"по-русски", "по-русски", "ADVB", 1.0, false},
      {"стол-стол", "стол-стол", "NOUN inan,masc,nomn,sing", 1.0, false},
      {"анна-мария", "анна-мария", "NOUN Name,anim,femn,nomn,sing", 1.0, false},
      {"пол-стола", "пол-стол", "NOUN gent,inan,masc,sing", 1.0, false},
      // particle after a word: the word's parse, score × 0.9
      {"ивана-то", "иван-то", "NOUN Name,anim,gent,masc,sing", 0.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    auto parses = word::parse(test_dictionary(), c.word);
    ASSERT_TRUE(parses.ok()) << parses.error();
    ASSERT_FALSE(parses->empty());
    const Parse& p = parses->front();
    EXPECT_EQ(p.word, c.word);
    EXPECT_EQ(p.normal_form, c.normal_form);
    EXPECT_EQ(p.tag.to_string(), c.tag);
    if (c.score >= 0) {
      EXPECT_DOUBLE_EQ(p.score, c.score);
    } else {
      EXPECT_LT(p.score, 0.5);
    }
    EXPECT_EQ(p.paradigm.has_value(), c.paradigm);
    EXPECT_EQ(p.stem.has_value(), c.paradigm);
    EXPECT_EQ(p.form.has_value(), c.paradigm);
  }
}

TEST(WordChainTest, KnownPrefixKeepsEveryParseOfTheRestAndItsStem) {
  auto parses = word::parse(test_dictionary(), "суперстол");
  ASSERT_TRUE(parses.ok());
  ASSERT_EQ(parses->size(), 2u);  // nominative and accusative of "стол"
  for (const Parse& p : *parses) {
    EXPECT_EQ(p.stem, "суперстол");
    EXPECT_EQ(p.score, 0.75);
  }
  EXPECT_TRUE((*parses)[1].tag.contains("accs"));

  // No prefix before a name, before fewer than three letters or other
  // characters, or before a paradigm with "по"/"наи" forms.
  for (std::string_view word : {"мегаиван", "суперпетрова", "антиок", "нейро12ab", "суперновый"}) {
    auto prefixed = prefixes::parse(test_dictionary(), word);
    ASSERT_TRUE(prefixed.ok());
    EXPECT_TRUE(prefixed->empty()) << word;
  }
}

TEST(WordChainTest, CompoundRulesNeedAHyphenAndAWeakBase) {
  // Without a hyphen a predicted word stays predicted.
  auto predicted = word::parse(test_dictionary(), "глокая");
  ASSERT_TRUE(predicted.ok());
  ASSERT_FALSE(predicted->empty());
  EXPECT_LT(predicted->front().score, 1.0);

  // A short "наи" word is not a superlative; "наи" + an unknown base falls
  // through to the other routes (here: prediction from the "наи" table).
  for (std::string_view word : {"наиший", "наиглокейший"}) {
    auto parses = word::parse(test_dictionary(), word);
    ASSERT_TRUE(parses.ok());
    ASSERT_FALSE(parses->empty());
    EXPECT_LT(parses->front().score, 1.0) << word;
  }

  // "X-X" whose left part only the last resort analyses: no repeated word.
  auto repeated = compound::repeated(test_dictionary(), "ой-ой");
  ASSERT_TRUE(repeated.ok());
  EXPECT_FALSE(*repeated);
  EXPECT_FALSE(compound::adverb("по-й"));
  EXPECT_FALSE(compound::adverb("по-иван"));

  // The particle alone is no word with a particle.
  auto alone = compound::particle(test_dictionary(), "-то");
  ASSERT_TRUE(alone.ok());
  EXPECT_FALSE(*alone);
}

TEST(WordChainTest, HyphenatedPartsAgreeOnlyWithADictionaryLeft) {
  // Left "глок" is only guessed: it is kept as written, the tag is the right's.
  auto guessed = compound::hyphenated(test_dictionary(), "глок-стола");
  ASSERT_TRUE(guessed.ok());
  ASSERT_TRUE(*guessed);
  EXPECT_EQ((*guessed)->normal_form, "глок-стол");
  EXPECT_EQ((*guessed)->tag, Tag::from_string("NOUN,inan,masc sing,gent"));

  // An animate left part makes the compound animate.
  auto animate = compound::hyphenated(test_dictionary(), "ёж-стол");
  ASSERT_TRUE(animate.ok());
  ASSERT_TRUE(*animate);
  EXPECT_EQ((*animate)->normal_form, "ёж-стол");
  EXPECT_TRUE((*animate)->tag.contains("anim"));
  EXPECT_FALSE((*animate)->tag.contains("inan"));

  // A right part that is a particle or unknown gives nothing.
  auto particle = compound::hyphenated(test_dictionary(), "стол-и");
  ASSERT_TRUE(particle.ok());
  EXPECT_TRUE(*particle);  // "и" is a conjunction, not a particle
  auto unknown = compound::hyphenated(test_dictionary(), "стол-ой");
  ASSERT_TRUE(unknown.ok());
  EXPECT_FALSE(*unknown);
}

TEST(WordChainTest, ReplaceFeaturesTakesTheSourcesPairOnly) {
  Tag tag = Tag::from_string("NOUN,inan,masc sing,nomn");
  compound::replace_features(tag, {"anim", "masc"}, {"anim", "inan"});
  EXPECT_EQ(tag, Tag::from_string("NOUN,anim,masc sing,nomn"));
  compound::replace_features(tag, {"tran"}, {"anim", "inan"});  // neither code: unchanged
  EXPECT_EQ(tag, Tag::from_string("NOUN,anim,masc sing,nomn"));
}

TEST(WordChainTest, PatternsMatchEveryRowOfTheEnding) {
  const std::vector<Parse> parses = patterns::parse("большой");
  ASSERT_EQ(parses.size(), 2u);
  EXPECT_EQ(parses[0].tag.to_string(), "ADJF masc,nomn,sing");
  EXPECT_EQ(parses[0].normal_form, "большый");
  EXPECT_EQ(parses[1].tag.to_string(), "NOUN femn,gent,inan,sing");
  EXPECT_EQ(parses[1].score, 0.4);
  const std::vector<Parse> verb = patterns::parse("несет");
  EXPECT_EQ(verb.front().normal_form, "несть");
  const std::vector<Parse> adjective = patterns::parse("синий");
  EXPECT_EQ(adjective.front().normal_form, "синый");
}

}  // namespace
}  // namespace morph
