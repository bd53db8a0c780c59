/*
 * Compiles the repository's small lexicon in memory and reads the result back through the
 * morphology loaders, so that the writer and the readers are checked against each other. The
 * lexicon is parsed once and shared; the tests that use it compile it afresh, with or without
 * word/tag counts, and most of them pass the bytes to the loaders without touching the disk. The
 * remaining tests compare the output with the build's own run, write files to a temporary folder
 * and check the error texts.
 */
#include "tools/dictc/dictionary_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/case_map.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_tables.h"
#include "morphology/dictionary/paradigm.h"
#include "morphology/dictionary/suffix_prediction.h"
#include "morphology/dictionary/word_tag_probabilities.h"
#include "tools/dictc/tag_string.h"

namespace dictc {
namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, so it
// shows up as a mismatch in the caller.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lexicon in the repository, whose content the tests know.
const std::filesystem::path kData = BLANKO_TEST_DATA;

// Uses ADD_FAILURE because the ASSERT macros return without a value and so do not compile in a
// function with a result. The test goes on with an empty lexicon.
Lexicon read_lexicon(const std::filesystem::path& path) {
  auto read = read_lexicon_file(path.string());
  if (!read.ok()) ADD_FAILURE() << read.error();
  return read.ok() ? *read : Lexicon{};
}

// Parsed on first use and then shared; being const, it cannot be changed by one test for the next.
const Lexicon& test_lexicon() {
  static const Lexicon lexicon = read_lexicon(kData / "lexicon.xml");
  return lexicon;
}

// An empty path leaves `tsv` as nullopt, which means no counts. The compiler receives only a view
// of the text, so `tsv` has to live until the call returns.
DictionaryFiles compile(const Lexicon& lexicon, const std::filesystem::path& frequencies) {
  std::optional<std::string> tsv;
  if (!frequencies.empty()) tsv = read_file(frequencies);
  auto files = compile_dictionary(lexicon, tsv, frequencies.string());
  if (!files.ok()) ADD_FAILURE() << files.error();
  return files.ok() ? *files : DictionaryFiles{};
}

DictionaryFiles compile_test_lexicon(bool with_frequencies = true) {
  return compile(test_lexicon(), with_frequencies ? kData / "frequencies.tsv" : std::filesystem::path());
}

// The prediction entries are views into `f`, so the map must outlive the result. A missing file
// makes `at` throw, which fails the test.
morph::DictionaryData data_of(const DictionaryFiles& f) {
  return {f.at("meta.json"),
          f.at("grammemes.json"),
          f.at("gramtab-opencorpora-int.json"),
          f.at("suffixes.json"),
          f.at("paradigms.array"),
          f.at("words.dawg"),
          std::vector<std::string_view>{f.at("prediction-suffixes-0.dawg"), f.at("prediction-suffixes-1.dawg"),
                                        f.at("prediction-suffixes-2.dawg")}};
}

// Round trip: the lower-case spelling of each form must be found in words.dawg and lead, through
// its paradigm, back to the form's tag and the lemma's normal form.
TEST(DictionaryFilesTest, TestLexiconLoadsAndEveryFormResolvesToItsTextAndTag) {
  const DictionaryFiles files = compile_test_lexicon();
  ASSERT_EQ(files.size(), 11u);
  auto tables = morph::DictionaryTables::from_data(data_of(files));
  ASSERT_TRUE(tables.ok()) << tables.error();
  const morph::Metadata& meta = tables->metadata;
  EXPECT_EQ(tables->grammemes.size(), 115u);
  EXPECT_EQ(meta.source_lexemes_count, test_lexicon().lemmata.size());
  EXPECT_EQ(meta.source_links_count, 2u);
  EXPECT_EQ(meta.source_version, "0.92");
  EXPECT_EQ(tables->suffixes.at(0), "");
  auto paradigms = morph::Paradigms::from_bytes(files.at("paradigms.array"), *tables, "<memory>/paradigms.array");
  ASSERT_TRUE(paradigms.ok()) << paradigms.error();
  auto words = morph::dawg::WordDawg::from_bytes(files.at("words.dawg"), "<memory>/words.dawg");
  ASSERT_TRUE(words.ok()) << words.error();
  const auto& prefixes = meta.compile_options.paradigm_prefixes;

  // A set, because lemmas or forms that share a spelling look up the same records again.
  std::set<std::pair<std::string, std::uint16_t>> word_records;
  for (const Lemma& lemma : test_lexicon().lemmata) {
    const std::string normal_form = base::to_lower(lemma.forms[0].text);
    for (std::size_t j = 0; j < lemma.forms.size(); ++j) {
      const std::string word = base::to_lower(lemma.forms[j].text);
      SCOPED_TRACE("lemma " + lemma.id + ", form " + word);
      auto tag_string = form_tag_string(lemma, lemma.forms[j]);
      ASSERT_TRUE(tag_string.ok());
      const morph::Tag tag = morph::Tag::from_string(*tag_string);
      auto records = words->get(word);
      ASSERT_TRUE(records.ok()) << records.error();
      // One spelling can have several records, from other lemmas or other forms of this one. It is
      // enough that one of them fits.
      bool resolved = false;
      for (const morph::dawg::WordRecord& r : *records) {
        word_records.emplace(word, r.paradigm);
        // Form numbers follow the order of forms in the lemma, so a record with another number
        // describes another form.
        if (r.form != j) continue;
        const morph::Paradigm& paradigm = (*paradigms)[r.paradigm];
        const morph::ParadigmForm& f = paradigm.forms.at(r.form);
        const morph::ParadigmForm& f0 = paradigm.forms.at(0);
        auto stem = morph::form_stem(word, prefixes[f.prefix], tables->suffixes[f.suffix]);
        if (!stem) continue;
        // Form 0 is the normal form: its prefix and suffix around this word's stem must give the
        // lemma's first form. The tag alone would not tell apart two lemmas with the same
        // grammemes.
        resolved = resolved || (tables->tags[f.tag] == tag &&
                                morph::form_text(prefixes[f0.prefix], *stem, tables->suffixes[f0.suffix]) == normal_form);
      }
      EXPECT_TRUE(resolved);
    }
  }
  // A word of two lexemes has records in both paradigms.
  EXPECT_EQ(std::count_if(word_records.begin(), word_records.end(), [](const auto& r) { return r.first == "стали"; }), 2);

  auto predictions = morph::SuffixPrediction::from_data(data_of(files).prediction_suffixes, prefixes.size());
  ASSERT_TRUE(predictions.ok()) << predictions.error();
  ASSERT_EQ(predictions->size(), 3u);
  // Four adjectives of one paradigm give the "по" and "наи" tables their endings.
  for (const auto& [table, ending] : {std::pair<std::size_t, const char*>{1, "ее"}, {2, "ейший"}, {0, "ана"}}) {
    SCOPED_TRACE(ending);
    auto records = (*predictions)[table].dawg.get(ending);
    ASSERT_TRUE(records.ok()) << records.error();
    ASSERT_FALSE(records->empty());
    // The count is the number of lexemes of one paradigm whose form has this ending, so at least
    // two words must back the record.
    EXPECT_GE(records->front().count, 2u);
  }
  EXPECT_EQ(meta.prediction_suffixes_dawg_lengths.size(), 3u);

  auto probabilities = morph::WordTagProbabilities::from_bytes(files.at("p_t_given_w.intdawg"),
                                                              files.at("probability-tags.json"));
  ASSERT_TRUE(probabilities.ok()) << probabilities.error();
  const struct {
    const char* word;
    const char* tag;
    std::uint32_t expected;
  } frequencies[] = {
      {"ивана", "NOUN,anim,masc,Name sing,gent", 705882},
      {"ивана", "NOUN,anim,masc,Name sing,accs", 294117},
      {"иван", "NOUN,anim,masc,Name sing,nomn", 0},
  };
  for (const auto& c : frequencies) {
    auto f = probabilities->frequency(c.word, morph::Tag::from_string(c.tag));
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(*f, c.expected) << c.word << " " << c.tag;
  }
}

TEST(DictionaryFilesTest, SplitsStemsPrefixesAndChangingStems) {
  const DictionaryFiles files = compile_test_lexicon();
  auto tables = morph::DictionaryTables::from_data(data_of(files));
  ASSERT_TRUE(tables.ok()) << tables.error();
  auto paradigms = morph::Paradigms::from_bytes(files.at("paradigms.array"), *tables, "p");
  ASSERT_TRUE(paradigms.ok());
  auto words = morph::dawg::WordDawg::from_bytes(files.at("words.dawg"), "w");
  ASSERT_TRUE(words.ok());
  // What the prefix and suffix leave over is the stem: "иванов" for "ивановен", only "п" for
  // "петру". For "ежа" and "наилучший" it is empty, as the suffix holds the whole rest of the
  // word.
  const struct {
    const char* word;
    const char* prefix;
    const char* suffix;
  } cases[] = {
      {"побыстрее", "по", "ее"},
      {"наилучший", "наи", "лучший"},
      {"ежа", "", "ежа"},
      {"ивановен", "", "ен"},
      {"петру", "", "етру"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto records = words->get(c.word);
    ASSERT_TRUE(records.ok());
    ASSERT_FALSE(records->empty());
    const morph::ParadigmForm& f = (*paradigms)[records->front().paradigm].forms[records->front().form];
    EXPECT_EQ(tables->metadata.compile_options.paradigm_prefixes[f.prefix], c.prefix);
    EXPECT_EQ(tables->suffixes[f.suffix], c.suffix);
  }
  // Known only with "ё": no key spells it with "е".
  auto semen = words->get("семен");
  // An unknown word is a successful lookup with no records, not an error.
  ASSERT_TRUE(semen.ok());
  EXPECT_TRUE(semen->empty());
}

TEST(DictionaryFilesTest, CompilingTwiceGivesTheBytesOfTheBuildsOwnRun) {
  const DictionaryFiles first = compile_test_lexicon();
  const DictionaryFiles second = compile_test_lexicon();
  EXPECT_EQ(first, second);
  // The build compiled the same lexicon with blanko-dictc into a folder.
  const std::filesystem::path built = BLANKO_TEST_DICTIONARY_DIR;
  // An empty map, which `compile` returns on failure, would let the loop below pass without
  // comparing anything.
  ASSERT_EQ(first.size(), 11u);
  // The build's files come from another process, so this also catches differences that two
  // compiles in one process would share.
  for (const auto& [name, bytes] : first) EXPECT_EQ(bytes, read_file(built / name)) << name;
}

TEST(DictionaryFilesTest, WithoutFrequenciesTheProbabilityTablesAreEmptyButValid) {
  const DictionaryFiles files = compile_test_lexicon(false);
  auto probabilities = morph::WordTagProbabilities::from_bytes(files.at("p_t_given_w.intdawg"),
                                                              files.at("probability-tags.json"));
  ASSERT_TRUE(probabilities.ok()) << probabilities.error();
  auto f = probabilities->frequency("ивана", morph::Tag::from_string("NOUN,anim,masc,Name sing,gent"));
  ASSERT_TRUE(f.ok());
  // With no entries in the table, the lookup answers 0 instead of failing.
  EXPECT_EQ(*f, 0u);
}

TEST(DictionaryFilesTest, WritesEveryFileIntoTheFolder) {
  // Two levels that do not exist yet, to show that parent folders are created too; the removal
  // below clears what an earlier run may have left.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "dictc_out" / "nested";
  std::filesystem::remove_all(dir.parent_path());
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  const DictionaryFiles files = {{"a.json", "[]\n"}, {"b.dawg", std::string("\0\x01", 2)}};
  ASSERT_TRUE(write_dictionary(files, dir.string()).ok());
  for (const auto& [name, bytes] : files) EXPECT_EQ(read_file(dir / name), bytes) << name;
  // Exactly two entries: no temporary file may be left beside the targets.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
  std::filesystem::remove_all(dir.parent_path());
}

TEST(DictionaryFilesTest, ReportsTheLexiconFault) {
  Lexicon lexicon;
  // "nomm" is not a known grammeme, so the compile fails on the lexicon itself, without any counts
  // given.
  lexicon.lemmata = {{"3", {"NOUN"}, {{"x", {"sing", "nomm"}}}}};
  auto files = compile_dictionary(lexicon, std::nullopt);
  ASSERT_FALSE(files.ok());
  EXPECT_NE(files.error().find("unknown grammeme nomm"), std::string::npos) << files.error();
  // The lexicon is now valid, so the compile gets as far as the counts. Their second line has no
  // tabs, and the error must carry the given label and a line number counted from 1.
  lexicon.lemmata = {{"3", {"NOUN"}, {{"x", {"sing"}}}}};
  files = compile_dictionary(lexicon, "x\tNOUN\t1\nbad line\n", "f.tsv");
  ASSERT_FALSE(files.ok());
  EXPECT_NE(files.error().find("f.tsv: line 2"), std::string::npos) << files.error();
}

}  // namespace
}  // namespace dictc
