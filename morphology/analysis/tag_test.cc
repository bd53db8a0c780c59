/*
 * Pins down the canonical form of a tag: how strings are split, sorted and shown, what equality
 * and hashing ignore, and which grammeme an accessor picks. A last test covers the two Parse
 * factories, whose optional fields must be all empty or all set.
 */
#include "morphology/analysis/tag.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "gtest/gtest.h"
#include "morphology/analysis/parse.h"

namespace morph {
namespace {

TEST(TagTest, FromTagStringSortsGrammemesAndIgnoresTheirOrder) {
  const Tag tag = Tag::from_string("NOUN,anim,masc sing,nomn");
  EXPECT_EQ(tag.pos(), "NOUN");
  EXPECT_EQ(tag.grammemes(), (std::vector<std::string>{"anim", "masc", "nomn", "sing"}));
  EXPECT_EQ(tag.to_string(), "NOUN anim,masc,nomn,sing");
  // Holds the same grammemes, but moved across the comma and the space: the two separators mean
  // the same to the parser.
  const Tag swapped = Tag::from_string("NOUN,masc,anim nomn,sing");
  EXPECT_EQ(tag, swapped);
  // Equal tags must have equal hashes. Nothing is asserted about the hashes of unequal tags, since
  // those may collide.
  EXPECT_EQ(std::hash<Tag>()(tag), std::hash<Tag>()(swapped));
  EXPECT_NE(tag, Tag::from_string("NOUN,anim,masc sing,gent"));
  EXPECT_NE(tag, Tag("VERB", {"anim", "masc", "nomn", "sing"}));
}

TEST(TagTest, SplittingKeepsEveryPiece) {
  struct Case {
    std::string text;
    std::string pos;
    std::vector<std::string> grammemes;
    std::string display;
  };
  // The edge cases are a doubled comma, a repeated grammeme, a trailing separator, which adds an
  // empty grammeme, and a leading one, which leaves the part of speech empty. "Qual" comes before
  // "neut" because capitals have lower byte values.
  const std::vector<Case> cases = {
      {"CONJ", "CONJ", {}, "CONJ"},
      {"NOUN,,sing", "NOUN", {"", "sing"}, "NOUN ,sing"},
      {"NOUN sing,sing", "NOUN", {"sing"}, "NOUN sing"},
      {"NOUN ", "NOUN", {""}, "NOUN "},
      {" x", "", {"x"}, " x"},
      {"ADJF,Qual neut,sing", "ADJF", {"Qual", "neut", "sing"}, "ADJF Qual,neut,sing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tag string \"" + c.text + "\"");
    const Tag tag = Tag::from_string(c.text);
    EXPECT_EQ(tag.pos(), c.pos);
    EXPECT_EQ(tag.grammemes(), c.grammemes);
    EXPECT_EQ(tag.to_string(), c.display);
  }
}

TEST(TagTest, DefaultIsUnknownWithoutGrammemes) {
  EXPECT_EQ(Tag().to_string(), "UNKN");
  EXPECT_EQ(Tag(), Tag("UNKN", std::vector<std::string>{}));
}

TEST(TagTest, ContainsComparesPosAndGrammemesExactly) {
  const Tag tag = Tag::from_string("NOUN,anim,masc sing,nomn");
  EXPECT_TRUE(tag.contains("NOUN"));
  EXPECT_TRUE(tag.contains("nomn"));
  EXPECT_FALSE(tag.contains("gent"));
  // Matching is by case and by whole code, so neither other capitals nor a prefix such as "nom"
  // will do.
  EXPECT_FALSE(tag.contains("noun"));
  EXPECT_FALSE(tag.contains("nom"));
}

TEST(TagTest, AccessorsAnswerTheFirstGrammemeOfTheirList) {
  using Opt = std::optional<std::string>;
  const Tag both_cases("NOUN", {"gent", "accs", "sing"});
  EXPECT_EQ(both_cases.case_(), Opt("accs"));
  // "femn" wins by byte order, although "masc" comes first both here and in the accessor's own
  // list.
  EXPECT_EQ(Tag("NOUN", {"masc", "femn"}).gender(), Opt("femn"));
  // Rare cases must go through fix_rare_cases before case_() can see them.
  EXPECT_EQ(Tag("NOUN", {"loc2", "sing"}).case_(), std::nullopt);
  EXPECT_EQ(Tag("nomn", std::vector<std::string>{}).case_(), std::nullopt);  // pos is not consulted
  const Tag verb = Tag::from_string("VERB,perf,tran plur,past,indc");
  EXPECT_EQ(verb.tense(), Opt("past"));
  EXPECT_EQ(verb.aspect(), Opt("perf"));
  EXPECT_EQ(verb.number(), Opt("plur"));
  EXPECT_EQ(verb.gender(), std::nullopt);
}

TEST(TagTest, FixRareCases) {
  struct Case {
    GrammemeSet in, want;
  };
  // Covers merging of two rare codes, merging of a rare code with its main one already present,
  // and an empty set.
  const std::vector<Case> cases = {
      {{"gen2", "sing"}, {"gent", "sing"}},
      {{"gen1", "gen2"}, {"gent"}},
      {{"gent"}, {"gent"}},
      {{}, {}},
      {{"acc1", "acc2", "loc1", "loc2", "voct"}, {"accs", "loct", "nomn"}},
      {{"voct", "nomn", "plur"}, {"nomn", "plur"}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& g : c.in) name += g + " ";
    // Names the input set in a failure message, as the cases have no names of their own.
    SCOPED_TRACE("{" + name + "}");
    EXPECT_EQ(Tag::fix_rare_cases(c.in), c.want);
  }
}

TEST(TagTest, WorksAsHashKey) {
  // Both strings give the same tag, so the set starts with one element and the default tag makes
  // two.
  std::unordered_set<Tag> tags = {Tag::from_string("NOUN,anim sing"), Tag::from_string("NOUN,sing anim")};
  tags.insert(Tag());
  EXPECT_EQ(tags.size(), 2u);
}

TEST(ParseTest, SyntheticHasNoParadigmData) {
  // Empty texts are accepted, since the factory checks nothing.
  const Parse p = Parse::synthetic("", "", Tag("NUMB", {"intg"}), 1.0);
  EXPECT_EQ(p.word, "");
  EXPECT_EQ(p.tag.to_string(), "NUMB intg");
  EXPECT_EQ(p.score, 1.0);
  EXPECT_FALSE(p.stem.has_value());
  EXPECT_FALSE(p.paradigm.has_value());
  EXPECT_FALSE(p.form.has_value());
  // Paradigm 27 and form 1 are arbitrary here: the factory stores them without looking up a
  // paradigm.
  const Parse q = Parse::from_paradigm("ивана", "иван", Tag::from_string("NOUN,anim,masc,Name sing,gent"), "иван",
                                       1.0, 27, 1);
  EXPECT_EQ(q.stem, std::optional<std::string>("иван"));
  EXPECT_EQ(q.paradigm, std::optional<std::uint16_t>(27));
  EXPECT_EQ(q.form, std::optional<std::uint16_t>(1));
}

}  // namespace
}  // namespace morph
