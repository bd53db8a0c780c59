#include "tools/namelex/lexicon_output.h"

#include <gtest/gtest.h>

#include <sstream>

#include "morphology/dictionary/word_tag_probabilities.h"
#include "tools/dictc/dictionary_files.h"
#include "tools/dictc/lexicon.h"
#include "tools/namelex/common_words.h"
#include "tools/namelex/name_lexemes.h"

namespace namelex {
namespace {

// The generator's output, compiled by the dictionary compiler: the lexicon
// reads, and the counts' tag strings name the dictionary's own tags, so the
// nominative readings rank first.
TEST(LexiconOutputTest, TheCompilerReadsTheLexiconAndItsCounts) {
  std::vector<Lexeme> lexemes;
  auto words = read_common_words("words PREP: в\nadj быстрый быстр\n", "words");
  ASSERT_TRUE(words.ok()) << words.error();
  lexemes = *words;
  Lexeme ivan = *first_name("иван", Gender::kMasculine);
  ivan.count = 10;
  Lexeme ivanov = *surname("иванов");
  ivanov.count = 5;
  lexemes.push_back(ivan);
  lexemes.push_back(ivanov);

  std::ostringstream xml, tsv;
  write_lexicon(xml, lexemes, "Notice -- with a double hyphen & more");
  write_frequencies(tsv, lexemes);
  auto lexicon = dictc::read_lexicon_text(xml.str());
  ASSERT_TRUE(lexicon.ok()) << lexicon.error();
  ASSERT_EQ(lexicon->lemmata.size(), lexemes.size());
  EXPECT_EQ(lexicon->lemmata.back().forms.size(), 18u);
  auto files = dictc::compile_dictionary(*lexicon, tsv.str());
  ASSERT_TRUE(files.ok()) << files.error();
  // The compiled dictionary names the lexicon as its source, not another one.
  EXPECT_EQ(lexicon->source, kNamesLexiconSource);
  EXPECT_EQ(lexicon->version, kNamesLexiconVersion);
  EXPECT_EQ(lexicon->revision.size(), 16u);
  const std::string& meta = files->at("meta.json");
  EXPECT_NE(meta.find("\"blanko-namelex: tools/names"), std::string::npos) << meta;
  EXPECT_EQ(meta.find("opencorpora.org"), std::string::npos) << meta;

  auto probabilities = morph::WordTagProbabilities::from_bytes(files->at("p_t_given_w.intdawg"),
                                                               files->at("probability-tags.json"));
  ASSERT_TRUE(probabilities.ok()) << probabilities.error();
  auto frequency = [&](std::string_view word, std::string_view tag) {
    auto f = probabilities->frequency(word, morph::Tag::from_string(tag));
    EXPECT_TRUE(f.ok());
    return f.ok() ? *f : 0u;
  };
  EXPECT_GT(frequency("иванова", "NOUN,anim,Surn femn,sing,nomn"), frequency("иванова", "NOUN,anim,Surn masc,sing,gent"));
  EXPECT_GT(frequency("иванова", "NOUN,anim,Surn masc,sing,gent"), frequency("иванова", "NOUN,anim,Surn masc,sing,accs"));
  EXPECT_GT(frequency("ивана", "NOUN,anim,masc,Name sing,gent"), frequency("ивана", "NOUN,anim,masc,Name sing,accs"));
  // A word with a single tag needs no ranking and gets no entry.
  EXPECT_EQ(tsv.str().find("иван\t"), std::string::npos);
}

}  // namespace
}  // namespace namelex
