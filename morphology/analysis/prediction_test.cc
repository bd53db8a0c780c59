#include "morphology/analysis/prediction.h"

#include <gtest/gtest.h>

#include "morphology/analysis/test_dictionary.h"

namespace morph {
namespace {

using testing::test_dictionary;
using testing::test_files;

TEST(PredictionTest, GuessesAnUnknownSurnameWithItsParadigm) {
  // "зубарев" is not in the lexicon; its ending "-ев" is the surnames'.
  auto parses = prediction::parse(test_dictionary(), "зубарев");
  ASSERT_TRUE(parses.ok()) << parses.error();
  ASSERT_FALSE(parses->empty());
  const Parse& first = parses->front();
  EXPECT_EQ(first.word, "зубарев");
  EXPECT_EQ(first.normal_form, "зубарев");
  EXPECT_EQ(first.tag, Tag::from_string("NOUN,anim,masc,Surn sing,nomn"));
  EXPECT_EQ(first.stem, "зубарев");
  ASSERT_TRUE(first.paradigm && first.form);
  double sum = 0;
  for (std::size_t i = 0; i < parses->size(); ++i) {
    const Parse& p = (*parses)[i];
    EXPECT_GT(p.score, 0.0);
    EXPECT_LT(p.score, 0.5);
    if (i > 0) {
      EXPECT_GE((*parses)[i - 1].score, p.score);
    }
    sum += p.score;
  }
  EXPECT_LT(sum, 0.5);  // one table: the counts share less than half
}

TEST(PredictionTest, UsesTheTableOfTheWordsPrefix) {
  // "поглокее": the "по" table gives the comparative of "глокый", table 0
  // gives a guess for the whole word; the comparative has the larger share.
  auto parses = prediction::parse(test_dictionary(), "поглокее");
  ASSERT_TRUE(parses.ok()) << parses.error();
  ASSERT_GE(parses->size(), 2u);
  bool prefixed = false, whole = false;
  for (const Parse& p : *parses) {
    prefixed = prefixed || (p.normal_form == "глокый" && p.tag.contains("Cmp2") && p.stem == "глок");
    whole = whole || p.stem == "поглок";
  }
  EXPECT_TRUE(prefixed);
  EXPECT_TRUE(whole);
}

TEST(PredictionTest, ShortWordsAndMissingTablesGiveNothing) {
  for (std::string_view word : {"ова", "ов", "", "\xFF\xFF\xFF"}) {
    auto parses = prediction::parse(test_dictionary(), word);
    ASSERT_TRUE(parses.ok());
    EXPECT_TRUE(parses->empty()) << word;
  }
  DictionaryData data = test_files().data();
  data.prediction_suffixes.reset();
  auto without = DictionaryAnalyzer::from_data(data);
  ASSERT_TRUE(without.ok());
  auto parses = prediction::parse(*without, "зубарев");
  ASSERT_TRUE(parses.ok());
  EXPECT_TRUE(parses->empty());
}

}  // namespace
}  // namespace morph
