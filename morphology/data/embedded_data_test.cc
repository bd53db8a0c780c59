/*
 * Tests the dictionary inside the program at three depths. The blocks are first compared byte for
 * byte with the files of the build, then decoded into tables in which known names are looked up,
 * and last used through the frequencies and MorphAnalyzer to see which reading comes first and how
 * it inflects. The later tests rest on the large built-in lexicon, so they check known words,
 * lower bounds and relative order more than exact contents.
 */
#include "morphology/data/embedded_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "morphology/analysis/morph_analyzer.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_tables.h"
#include "morphology/dictionary/paradigm.h"
#include "morphology/dictionary/suffix_prediction.h"
#include "morphology/dictionary/word_tag_probabilities.h"

namespace morph {
namespace {

// A file that cannot be opened reads as an empty string, so it shows up as a mismatch with a
// filled block. Binary mode keeps line endings as they are on every platform.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EmbeddedDataTest, TheProgramHoldsTheFilesTheBuildCompiled) {
  const std::filesystem::path dir = BLANKO_BUILT_IN_DICTIONARY_DIR;
  const DictionaryData& data = embedded_data();
  EXPECT_EQ(data.meta, read_file(dir / "meta.json"));
  EXPECT_EQ(data.grammemes, read_file(dir / "grammemes.json"));
  EXPECT_EQ(data.gramtab, read_file(dir / "gramtab-opencorpora-int.json"));
  EXPECT_EQ(data.suffixes, read_file(dir / "suffixes.json"));
  EXPECT_EQ(data.paradigms, read_file(dir / "paradigms.array"));
  EXPECT_EQ(data.words, read_file(dir / "words.dawg"));
  ASSERT_TRUE(data.prediction_suffixes.has_value());
  ASSERT_EQ(data.prediction_suffixes->size(), 3u);
  // The index ties the order of the views to the number in the file name, so two swapped tables
  // would fail here.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data.prediction_suffixes->at(i), read_file(dir / ("prediction-suffixes-" + std::to_string(i) + ".dawg")));
  }
  EXPECT_EQ(embedded_probability_graph(), read_file(dir / "p_t_given_w.intdawg"));
  EXPECT_EQ(embedded_probability_tags(), read_file(dir / "probability-tags.json"));
}

// The tag of every record of `word` in the built-in word table.
std::vector<Tag> tags_of(std::string_view word) {
  auto tables = DictionaryTables::embedded();
  auto paradigms = Paradigms::embedded(*tables);
  auto words = dawg::WordDawg::from_bytes(embedded_data().words, "<memory>/words.dawg");
  auto records = words->get(word);
  std::vector<Tag> tags;
  // A failed lookup gives no tags, so has() is false and the caller's expectation fails.
  if (!records.ok()) return tags;
  for (const auto& record : *records) {
    // Two steps of indexing: the record names a paradigm and a form within it, and that form holds
    // the index of its tag in the table of tags.
    tags.push_back(tables->tags[(*paradigms)[record.paradigm].forms[record.form].tag]);
  }
  return tags;
}

// Parses the string first and compares tags, not their text.
bool has(const std::vector<Tag>& tags, std::string_view tag_string) {
  return std::find(tags.begin(), tags.end(), Tag::from_string(tag_string)) != tags.end();
}

TEST(EmbeddedDataTest, TheBuiltInDataSetHoldsDeclinedNamesAndLoads) {
  auto tables = DictionaryTables::embedded();
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_EQ(tables->metadata.format_version, "2.4");
  // The data set names the lexicon it was compiled from.
  EXPECT_TRUE(tables->metadata.source.starts_with("blanko-namelex")) << tables->metadata.source;
  EXPECT_EQ(tables->grammemes.size(), 115u);
  // The metadata states how long each table should be; this and the paradigm count below tie the
  // decoded tables to it.
  EXPECT_EQ(tables->tags.size(), tables->metadata.gramtab_length);
  EXPECT_GT(tables->metadata.words_dawg_length, 500000u);
  auto paradigms = Paradigms::embedded(*tables);
  ASSERT_TRUE(paradigms.ok()) << paradigms.error();
  EXPECT_EQ(paradigms->size(), tables->metadata.paradigms_length);

  EXPECT_TRUE(has(tags_of("иван"), "NOUN,anim,masc,Name sing,nomn"));
  EXPECT_TRUE(has(tags_of("павла"), "NOUN,anim,masc,Name sing,gent"));
  EXPECT_TRUE(has(tags_of("ивановны"), "NOUN,anim,Patr femn,sing,gent"));
  // One spelling with two readings: the genitive of the man's surname and the nominative of the
  // woman's. Both must be in the table.
  EXPECT_TRUE(has(tags_of("иванова"), "NOUN,anim,Surn masc,sing,gent"));
  EXPECT_TRUE(has(tags_of("иванова"), "NOUN,anim,Surn femn,sing,nomn"));
  // The woman's form of this surname does not decline, so the dative is spelled like the
  // nominative.
  EXPECT_TRUE(has(tags_of("шевчук"), "NOUN,anim,Surn femn,sing,datv"));
  EXPECT_TRUE(has(tags_of("в"), "PREP"));

  auto words = dawg::WordDawg::from_bytes(embedded_data().words, "<memory>/words.dawg");
  ASSERT_TRUE(words.ok()) << words.error();
  // The word is looked up with "е" and must also reach the entry spelled with "ё"; the test
  // expects that spelling last in the result.
  auto artyom = words->get_with_yo("артем");
  ASSERT_TRUE(artyom.ok()) << artyom.error();
  ASSERT_FALSE(artyom->empty());
  EXPECT_EQ(artyom->back().spelling, "артём");

  // The number of paradigm prefixes comes from the metadata, and three tables must come out, as
  // many as embedded_data() holds.
  auto predictions = SuffixPrediction::from_data(embedded_data().prediction_suffixes,
                                                 tables->metadata.compile_options.paradigm_prefixes.size());
  ASSERT_TRUE(predictions.ok()) << predictions.error();
  ASSERT_EQ(predictions->size(), 3u);
}

TEST(EmbeddedDataTest, FrequenciesRankTheNominativeNameReadingFirst) {
  auto probabilities = WordTagProbabilities::embedded();
  ASSERT_TRUE(probabilities.ok()) << probabilities.error();
  // Returns a value, so it cannot use ASSERT, which needs a void function. An error is recorded as
  // a failure and counted as 0, and the comparisons go on.
  auto frequency = [&](std::string_view word, std::string_view tag) {
    auto f = probabilities->frequency(word, Tag::from_string(tag));
    EXPECT_TRUE(f.ok()) << f.error();
    return f.ok() ? *f : 0u;
  };
  EXPECT_GT(frequency("иванова", "NOUN,anim,Surn femn,sing,nomn"), frequency("иванова", "NOUN,anim,Surn masc,sing,gent"));
  EXPECT_GT(frequency("ивана", "NOUN,anim,masc,Name sing,gent"), frequency("ивана", "NOUN,anim,masc,Name sing,accs"));
  // Without this the line above would also pass if the accusative had no frequency at all.
  EXPECT_GT(frequency("ивана", "NOUN,anim,masc,Name sing,accs"), 0u);
}

// "то" and "с" are also a conjunction and a preposition; the particle
// readings come first, so a name with "-то" or "-с" reads as the name with
// its particle and inflects with it.
TEST(EmbeddedDataTest, AWordWithAHyphenatedParticleKeepsItsParticle) {
  const std::unique_ptr<MorphAnalyzer> analyzer = MorphAnalyzer::default_analyzer();
  for (const std::string word : {"иван-то", "иван-с"}) {
    SCOPED_TRACE(word);
    auto parses = analyzer->parse(word);
    ASSERT_TRUE(parses.ok()) << parses.error();
    ASSERT_FALSE(parses->empty());
    EXPECT_EQ(parses->front().normal_form, word);
    // Inflects the parse that ranked first, so the test fails if another reading of the particle
    // comes before it.
    auto genitive = analyzer->inflect(parses->front(), {"gent"});
    ASSERT_TRUE(genitive.ok());
    ASSERT_TRUE(genitive->has_value());
    // The part from the hyphen on must stay unchanged: for "иван-то" it is "-то", and the expected
    // word is "ивана-то".
    EXPECT_EQ((*genitive)->word, "ивана" + word.substr(word.find('-')));
  }
}

}  // namespace
}  // namespace morph
