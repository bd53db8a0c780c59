#include "morphology/analysis/inflection.h"

#include <gtest/gtest.h>

#include "morphology/analysis/test_dictionary.h"

namespace morph {
namespace {

using testing::test_analyzer;
using testing::test_dictionary;

Parse first_parse(std::string_view word) {
  auto parses = test_analyzer().parse(word);
  EXPECT_TRUE(parses.ok());
  EXPECT_FALSE(parses->empty()) << word;
  return parses.ok() && !parses->empty() ? parses->front() : Parse{};
}

std::string inflected(const Parse& parse, std::initializer_list<std::string> codes) {
  auto form = inflection::select::inflect(test_dictionary(), parse, GrammemeSet(codes));
  if (!form.ok()) return "error: " + form.error().to_string();
  return *form ? (*form)->word : "nothing";
}

TEST(InflectionTest, DeclinesIntoEachCase) {
  struct Case {
    std::string word, code, form;
  };
  const std::vector<Case> cases = {
      {"иван", "gent", "ивана"},          {"иван", "datv", "ивану"},           {"иван", "accs", "ивана"},
      {"ивановна", "gent", "ивановны"},   {"ивановна", "datv", "ивановне"},    {"ивановна", "accs", "ивановну"},
      {"пётр", "gent", "петра"},          {"иванова", "gent", "ивановой"},     {"иванова", "accs", "иванову"},
      {"ивану", "nomn", "иван"},          {"еж", "datv", "ежу"},               {"красивая", "datv", "красивой"},
      {"нейрокнига", "gent", "нейрокниги"},  // the prefix stays on every form
      {"зубарев", "datv", "зубареву"},       // a predicted surname declines
      {"ивана-то", "datv", "ивану-то"},      // the particle is put back
      {"иван", "gen2", "ивана"},             // rare case retried as the main one
      {"иван", "voct", "иван"},
      {"иван", "Supr", "nothing"},           // no form carries it and no retry
      {"123", "gent", "nothing"},            // synthetic, without the case
      {"пол-стола", "gent", "пол-стола"},    // synthetic, already genitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " " + c.code);
    EXPECT_EQ(inflected(first_parse(c.word), {c.code}), c.form);
  }
}

TEST(InflectionTest, PicksTheMostSimilarFormEarliestFirst) {
  // "петрова" (feminine) and the masculine genitive share the paradigm
  // stem but not their paradigm; inside one paradigm, the form sharing
  // gender and number wins over the plural.
  Parse ivanovna = first_parse("ивановна");
  auto plural = inflection::select::inflect(test_dictionary(), ivanovna, {"gent"});
  ASSERT_TRUE(plural.ok() && *plural);
  EXPECT_TRUE((*plural)->tag.contains("sing"));
  EXPECT_EQ((*plural)->normal_form, "ивановна");
  EXPECT_EQ((*plural)->paradigm, ivanovna.paradigm);

  // An empty set admits every form: the first form with the source's tag,
  // its own form for a parse taken from its paradigm.
  Parse ivanov = first_parse("ивановы");
  auto same = inflection::select::inflect(test_dictionary(), ivanov, {});
  ASSERT_TRUE(same.ok() && *same);
  EXPECT_EQ((*same)->form, ivanov.form);

  // A source tag that every plural form matches equally: the earliest wins.
  Parse bare = first_parse("иван");
  bare.tag = Tag("NOUN", {});
  EXPECT_EQ(inflected(bare, {"plur"}), "иваны");
}

TEST(InflectionTest, LexemeKeepsSourceScoreAndParticleOnce) {
  Parse predicted = first_parse("зубарев");
  auto forms = inflection::lexeme::lexeme(test_dictionary(), predicted);
  ASSERT_TRUE(forms.ok());
  ASSERT_EQ(forms->size(), test_dictionary().paradigms()[*predicted.paradigm].forms.size());
  for (std::size_t i = 0; i < forms->size(); ++i) {
    EXPECT_EQ((*forms)[i].score, predicted.score);
    EXPECT_EQ((*forms)[i].form, i);
    EXPECT_EQ((*forms)[i].normal_form, "зубарев");
  }

  // A tail that is not one of the particles, or that the paradigm's own
  // normal form has already, is not added.
  Parse ivan = first_parse("иван");
  for (const auto& [normal, expected] : std::vector<std::pair<std::string, std::string>>{
           {"иван-нибудь", "ивана"}, {"иван-таки", "ивана-таки"}, {"иван-то-таки", "ивана-таки"}, {"иван", "ивана"}}) {
    Parse p = ivan;
    p.normal_form = normal;
    EXPECT_EQ(inflected(p, {"gent"}), expected) << normal;
  }
  // A synthetic parse is its own lexeme.
  auto single = inflection::lexeme::lexeme(test_dictionary(), first_parse("по-русски"));
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(single->size(), 1u);
}

TEST(InflectionTest, RefusesParsesWhoseParadigmDataDoNotFit) {
  const Parse ivan = first_parse("иван");
  const auto paradigms = static_cast<std::uint16_t>(test_dictionary().paradigms().size());
  const auto forms = static_cast<std::uint16_t>(test_dictionary().paradigms()[*ivan.paradigm].forms.size());
  struct Case {
    std::string name;
    Parse parse;
    InflectionError error;
  };
  Parse no_stem = ivan, no_paradigm = ivan, only_form = ivan, paradigm_out = ivan, form_out = ivan;
  no_stem.stem.reset();
  no_paradigm.paradigm.reset();
  only_form.stem.reset();
  only_form.paradigm.reset();
  paradigm_out.paradigm = paradigms;
  form_out.form = forms;
  const std::vector<Case> cases = {
      {"paradigm without stem", no_stem, InflectionError::IncompleteParadigm{}},
      {"stem without paradigm", no_paradigm, InflectionError::IncompleteParadigm{}},
      {"form alone", only_form, InflectionError::IncompleteParadigm{}},
      {"paradigm out of range", paradigm_out, InflectionError::ParadigmOutOfRange{paradigms, paradigms}},
      {"form out of range", form_out, InflectionError::FormOutOfRange{*ivan.paradigm, forms, forms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = inflection::select::inflect(test_dictionary(), c.parse, {"gent"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
  }
  // A stem and paradigm without a form number inflect.
  Parse no_form = ivan;
  no_form.form.reset();
  EXPECT_EQ(inflected(no_form, {"datv"}), "ивану");
}

TEST(InflectionTest, AgreementWithANumber) {
  using Pair = std::pair<std::string, std::string>;
  const Pair one{"sing", "nomn"}, few{"sing", "gent"}, many{"plur", "gent"};
  const std::vector<std::pair<std::int64_t, Pair>> cases = {
      {1, one},   {21, one},  {101, one}, {-9, one},  {11, many}, {111, many}, {2, few},  {3, few},   {4, few},
      {22, few},  {104, few}, {12, many}, {13, many}, {14, many}, {0, many},   {5, many}, {10, many}, {20, many},
      {-1, many}, {INT64_MIN, few},  // ...808: remainders 2 and 92
  };
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(inflection::agreement::grammemes(number), expected) << number;
  }
}

}  // namespace
}  // namespace morph
