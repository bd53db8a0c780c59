#include "morphology/data/embedded_data.h"

#include <gtest/gtest.h>

#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_tables.h"
#include "morphology/dictionary/paradigm.h"
#include "morphology/dictionary/suffix_prediction.h"
#include "morphology/dictionary/word_tag_probabilities.h"

namespace morph {
namespace {

TEST(EmbeddedDataTest, TheBuiltInDataSetLoadsFromMemory) {
  auto tables = DictionaryTables::embedded();
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_EQ(tables->metadata.format_version, "2.4");
  EXPECT_EQ(tables->grammemes.size(), 115u);
  EXPECT_EQ(tables->tags.size(), tables->metadata.gramtab_length);

  auto paradigms = Paradigms::embedded(*tables);
  ASSERT_TRUE(paradigms.ok()) << paradigms.error();
  EXPECT_EQ(paradigms->size(), tables->metadata.paradigms_length);

  auto words = dawg::WordDawg::from_bytes(embedded_data().words, "<memory>/words.dawg");
  ASSERT_TRUE(words.ok()) << words.error();
  auto ivan = words->get("иван");
  ASSERT_TRUE(ivan.ok()) << ivan.error();
  ASSERT_EQ(ivan->size(), 1u);
  const ParadigmForm& form = (*paradigms)[ivan->front().paradigm].forms[ivan->front().form];
  EXPECT_EQ(tables->tags[form.tag], Tag::from_string("NOUN,anim,masc,Name sing,nomn"));
  auto hedgehog = words->get_with_yo("еж");
  ASSERT_TRUE(hedgehog.ok()) << hedgehog.error();
  ASSERT_EQ(hedgehog->size(), 1u);
  EXPECT_EQ(hedgehog->front().spelling, "ёж");

  auto predictions = SuffixPrediction::from_data(embedded_data().prediction_suffixes,
                                                 tables->metadata.compile_options.paradigm_prefixes.size());
  ASSERT_TRUE(predictions.ok()) << predictions.error();
  ASSERT_EQ(predictions->size(), 3u);
  EXPECT_EQ((*predictions)[2].path, "<memory>/prediction-suffixes-2.dawg");

  auto probabilities = WordTagProbabilities::embedded();
  ASSERT_TRUE(probabilities.ok()) << probabilities.error();
  auto gent = probabilities->frequency("ивана", Tag::from_string("NOUN,anim,masc,Name sing,gent"));
  ASSERT_TRUE(gent.ok()) << gent.error();
  EXPECT_EQ(*gent, 705882u);
}

}  // namespace
}  // namespace morph
