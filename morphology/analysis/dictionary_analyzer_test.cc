/*
 * Checks lookup, record resolution and construction against a shared test dictionary. Parses are
 * compared field by field or through the text that describe builds. Bad records are imitated by
 * calling resolve with unfit numbers, and damaged blocks by changing a copy of the test data
 * before from_data. Expected counts and positions follow the records of that dictionary, so a
 * change to its words can break them.
 */
#include "morphology/analysis/dictionary_analyzer.h"

#include <gtest/gtest.h>

#include "morphology/analysis/test_dictionary.h"

namespace morph {
namespace {

using testing::test_dictionary;
using testing::test_files;

// REQUIRES: a parse with a stem also has a paradigm and a form, since both are read unchecked. The
// score is left out, so equal texts do not prove equal scores.
std::string describe(const Parse& p) {
  std::string out = p.word + "|" + p.normal_form + "|" + p.tag.to_string();
  if (p.stem) out += "|" + *p.stem + "|" + std::to_string(*p.paradigm) + ":" + std::to_string(*p.form);
  return out;
}

// Keeps the list order, so comparing two results also compares the order of their parses.
std::vector<std::string> describe(const std::vector<Parse>& parses) {
  std::vector<std::string> out;
  for (const Parse& p : parses) out.push_back(describe(p));
  return out;
}

TEST(DictionaryAnalyzerTest, ResolvesRecordsIntoParses) {
  auto ivan = test_dictionary().parse_with_yo("иван");
  ASSERT_TRUE(ivan.ok()) << ivan.error();
  ASSERT_EQ(ivan->size(), 1u);
  const Parse& p = ivan->front();
  EXPECT_EQ(p.normal_form, "иван");
  EXPECT_EQ(p.tag, Tag::from_string("NOUN,anim,masc,Name sing,nomn"));
  // The stem equals the whole word, so form 0 has an empty prefix and ending here, and the normal
  // form is the stem itself.
  EXPECT_EQ(p.stem, "иван");
  EXPECT_EQ(p.form, 0);
  EXPECT_EQ(p.score, 1.0);

  // Genitive, then accusative, both of "иван"; the stem is cut from the word.
  auto ivana = test_dictionary().parse_with_yo("ивана");
  ASSERT_TRUE(ivana.ok());
  ASSERT_EQ(ivana->size(), 2u);
  EXPECT_TRUE((*ivana)[0].tag.contains("gent"));
  EXPECT_TRUE((*ivana)[1].tag.contains("accs"));
  EXPECT_EQ((*ivana)[1].normal_form, "иван");

  // A changing stem: the whole word is the ending and the stem is empty.
  auto petra = test_dictionary().parse_with_yo("петра");
  ASSERT_TRUE(petra.ok());
  ASSERT_FALSE(petra->empty());
  EXPECT_EQ(petra->front().normal_form, "пётр");
}

TEST(DictionaryAnalyzerTest, SearchesYoSpellingsWrittenFirst) {
  // Only "ёж" is in the dictionary: the parse keeps the word as asked.
  auto ezh = test_dictionary().parse_with_yo("еж");
  ASSERT_TRUE(ezh.ok());
  ASSERT_EQ(ezh->size(), 1u);
  EXPECT_EQ(ezh->front().word, "еж");
  EXPECT_EQ(ezh->front().normal_form, "ёж");
  // Holds only for a stem that is present and empty; an unset optional would not equal "".
  EXPECT_EQ(ezh->front().stem, "");

  // "небо" and "нёбо" are both words: the written spelling's parses first.
  auto nebo = test_dictionary().parse_with_yo("небо");
  ASSERT_TRUE(nebo.ok());
  // The repeat key includes the normal form, so parses of "небо" and "нёбо" would both stay even
  // under equal tags.
  ASSERT_EQ(nebo->size(), 4u);
  EXPECT_EQ((*nebo)[0].normal_form, "небо");
  EXPECT_EQ((*nebo)[1].normal_form, "небо");
  EXPECT_EQ((*nebo)[2].normal_form, "нёбо");
  for (const Parse& p : *nebo) EXPECT_EQ(p.word, "небо");

  // The exact lookup tries no other spelling and keeps every record.
  auto exact = test_dictionary().parse_exact("еж");
  ASSERT_TRUE(exact.ok());
  EXPECT_TRUE(exact->empty());
  auto ivanov = test_dictionary().parse_exact("иванов");
  ASSERT_TRUE(ivanov.ok());
  EXPECT_EQ(ivanov->size(), 3u);  // the plural genitive and accusative of "иван", the surname
}

TEST(DictionaryAnalyzerTest, AbsentAndBlankWordsGiveNothing) {
  // Blank input, an unknown word, control bytes and bytes that are not UTF-8 must all succeed with
  // an empty list. The explicit length 2 keeps the zero byte in the key; without it the view would
  // end there and be empty.
  for (std::string_view word : std::vector<std::string_view>{"", "   ", "\t\x1C", "абракадабра", std::string_view("\0\1", 2), "\xFF\xFE"}) {
    auto parses = test_dictionary().parse(word);
    ASSERT_TRUE(parses.ok()) << parses.error();
    EXPECT_TRUE(parses->empty());
  }
  // parse() normalises; parse_with_yo takes the key as given.
  auto upper = test_dictionary().parse("  ИВАН ");
  ASSERT_TRUE(upper.ok());
  EXPECT_EQ(describe(*upper), describe(*test_dictionary().parse_with_yo("иван")));
}

TEST(DictionaryAnalyzerTest, ResolveChecksIndicesAndAffixes) {
  const DictionaryAnalyzer& d = test_dictionary();
  // The number is read from a parse, so the test does not depend on where the paradigm stands in
  // the table.
  const std::uint16_t paradigm = *d.parse_with_yo("иван")->front().paradigm;
  const std::size_t forms = d.paradigms()[paradigm].forms.size();
  const auto count = static_cast<std::uint16_t>(d.paradigms().size());

  // The count is the smallest form number out of range, which pins the boundary of the check: with
  // 12 forms, 11 would pass and 12 fail.
  auto form_out = d.resolve("иван", paradigm, static_cast<std::uint16_t>(forms));
  ASSERT_FALSE(form_out.ok());
  EXPECT_EQ(form_out.error(), BinaryError(BinaryError::InvalidReference{TableKind::kForm, forms, forms, paradigm, forms}));

  // The paradigm is checked before the form, so form 0 is reported back without being looked up.
  auto paradigm_out = d.resolve("иван", count, 0);
  ASSERT_FALSE(paradigm_out.ok());
  EXPECT_EQ(paradigm_out.error(), BinaryError(BinaryError::InvalidReference{TableKind::kParadigm, count, count, count, 0}));

  // Form 4 ends in "ом"; "ивана" does not.
  auto mismatch = d.resolve("ивана", paradigm, 4);
  ASSERT_FALSE(mismatch.ok());
  EXPECT_EQ(mismatch.error(), BinaryError(BinaryError::AffixMismatch{paradigm, 4}));
}

TEST(DictionaryAnalyzerTest, ConstructionNamesTheFailingTable) {
  DictionaryData two_tables = test_files().data();
  const std::vector<std::string_view>& all = *test_files().data().prediction_suffixes;
  // Keeps two of the ending tables; the error below gives the expected number, 3, before the
  // number supplied, 2.
  two_tables.prediction_suffixes = std::vector<std::string_view>(all.begin(), all.begin() + 2);
  auto mismatch = DictionaryAnalyzer::from_data(two_tables);
  ASSERT_FALSE(mismatch.ok());
  EXPECT_EQ(mismatch.error(), DictionaryError::invalid("<memory>/prediction-suffixes", ValidationError::LengthMismatch{3, 2}));

  DictionaryData no_tables = test_files().data();
  // Leaving the ending tables out altogether is allowed, unlike supplying too few: construction
  // succeeds and predictions() is empty.
  no_tables.prediction_suffixes.reset();
  auto without = DictionaryAnalyzer::from_data(no_tables);
  ASSERT_TRUE(without.ok()) << without.error();
  EXPECT_TRUE(without->predictions().empty());

  struct Case {
    // A pointer to member picks the block to damage, so one loop body serves all the cases.
    std::string_view DictionaryData::*block;
    std::string path;
  };
  for (const Case& c : {Case{&DictionaryData::meta, "<memory>/meta.json"},
                        Case{&DictionaryData::paradigms, "<memory>/paradigms.array"},
                        Case{&DictionaryData::words, "<memory>/words.dawg"}}) {
    SCOPED_TRACE(c.path);
    DictionaryData broken = test_files().data();
    // Shortens only the view in this copy, not the bytes it refers to, so each round has one
    // damaged block and the reported path must be that block's.
    broken.*c.block = (broken.*c.block).substr(0, 1);
    auto failed = DictionaryAnalyzer::from_data(broken);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().path(), c.path);
  }
}

}  // namespace
}  // namespace morph
