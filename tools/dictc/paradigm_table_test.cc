#include "tools/dictc/paradigm_table.h"

#include <gtest/gtest.h>

namespace dictc {
namespace {

const std::vector<std::string> kPrefixes = {"", "по", "наи"};

Lemma name_lemma(const std::string& id, const std::string& stem) {
  return {id, {"NOUN", "anim", "masc", "Name"}, {{stem, {"sing", "nomn"}}, {stem + "а", {"sing", "gent"}}}};
}

TEST(ParadigmTableTest, MergesEqualParadigmsAndNumbersByFirstUse) {
  Lexicon lexicon;
  lexicon.lemmata = {
      {"1", {"ADJF", "Qual"}, {{"Быстрый", {"masc", "sing", "nomn"}}, {"побыстрее", {"COMP", "Cmp2"}}}},
      name_lemma("2", "Иван"),
      name_lemma("3", "степан"),
  };
  auto table = build_paradigm_table(lexicon, kPrefixes);
  ASSERT_TRUE(table.ok()) << table.error();
  EXPECT_EQ(table->suffixes, (std::vector<std::string>{"", "ый", "ее", "а"}));
  EXPECT_EQ(table->tags, (std::vector<std::string>{"ADJF,Qual masc,sing,nomn", "COMP,Qual Cmp2",
                                                   "NOUN,anim,masc,Name sing,nomn", "NOUN,anim,masc,Name sing,gent"}));
  ASSERT_EQ(table->paradigms.size(), 2u);
  EXPECT_EQ(table->popularity, (std::vector<std::uint64_t>{1, 2}));
  ASSERT_EQ(table->lexemes.size(), 3u);
  EXPECT_EQ(table->lexemes[0].words, (std::vector<std::string>{"быстрый", "побыстрее"}));
  EXPECT_EQ(table->lexemes[1].words, (std::vector<std::string>{"иван", "ивана"}));
  EXPECT_EQ(table->lexemes[2].paradigm, 1);

  // count 2; paradigm 0: L = 6, suffixes 1 2, tags 0 1, prefixes 0 1;
  // paradigm 1: L = 6, suffixes 0 3, tags 2 3, prefixes 0 0.
  const std::string expected("\x02\x00"
                             "\x06\x00\x01\x00\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00"
                             "\x06\x00\x00\x00\x03\x00\x02\x00\x03\x00\x00\x00\x00\x00",
                             30);
  EXPECT_EQ(encode_paradigms(*table), expected);
}

TEST(ParadigmTableTest, ReportsTheLemmaAtFault) {
  Lexicon lexicon;
  lexicon.lemmata = {name_lemma("1", "иван"), {"42", {"NOUN"}, {{"x", {"sing", "bogus"}}}}};
  auto table = build_paradigm_table(lexicon, kPrefixes);
  ASSERT_FALSE(table.ok());
  EXPECT_NE(table.error().find("lemma 42"), std::string::npos) << table.error();
}

// Lemmata 0 .. count-1 of distinct paradigms: "x" and four forms whose
// endings spell the lemma's number in hexadecimal.
Lexicon distinct_paradigms(std::size_t count) {
  Lexicon lexicon;
  for (std::size_t i = 0; i < count; ++i) {
    Lemma lemma{std::to_string(i), {"NOUN"}, {{"x", {"sing", "nomn"}}}};
    for (int digit = 0; digit < 4; ++digit) {
      lemma.forms.push_back({"x" + std::string(1, static_cast<char>('a' + ((i >> (4 * digit)) & 15))), {"plur"}});
    }
    lexicon.lemmata.push_back(std::move(lemma));
  }
  return lexicon;
}

TEST(ParadigmTableTest, ParadigmCountFitsItsSixteenBitField) {
  auto full = build_paradigm_table(distinct_paradigms(0xFFFF), kPrefixes);
  ASSERT_TRUE(full.ok()) << full.error();
  ASSERT_EQ(full->paradigms.size(), 0xFFFFu);
  EXPECT_EQ(encode_paradigms(*full).substr(0, 2), "\xFF\xFF");

  auto over = build_paradigm_table(distinct_paradigms(0x10000), kPrefixes);
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().find("too many paradigms"), std::string::npos) << over.error();
}

}  // namespace
}  // namespace dictc
