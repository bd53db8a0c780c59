/*
 * Checks token recognition and the digit test through tables of inputs. Recognition is compared as
 * a complete ordered list of tags, so an extra token fails as surely as a missing one.
 */
#include "morphology/analysis/non_word_tokens.h"

#include <gtest/gtest.h>

namespace morph::special {
namespace {

// The tags of the token parses of `word`, in order.
std::vector<std::string> token_tags(std::string_view word) {
  std::vector<std::string> out;
  for (const Parse& p : tokens::recognize(word)) {
    // Checked inside the helper so that every table row also verifies the fields all tokens have
    // in common.
    EXPECT_EQ(p.word, word);
    EXPECT_EQ(p.normal_form, word);
    EXPECT_EQ(p.score, 1.0);
    EXPECT_FALSE(p.stem || p.paradigm || p.form);
    out.push_back(p.tag.to_string());
  }
  return out;
}

TEST(SpecialTokensTest, RecognisesEachTokenClass) {
  using Tags = std::vector<std::string>;
  struct Case {
    std::string word;
    Tags tags;
  };
  // Several rows form pairs around one rule: "iiii" and "mmmm" for runs of four, "web-ов" and
  // "web-сайтов" for the length before the ending, "1,5" and "1." for digits on both sides.
  const std::vector<Case> cases = {
      {"-", {"PNCT"}},
      {"...", {"PNCT"}},
      {"\u2014", {"PNCT"}},
      {"\u2026", {"PNCT"}},
      {"!?{}~`@", {"PNCT"}},
      {"\u00AB\u00BB", {}},  // guillemets are not punctuation here
      {"123", {"NUMB intg"}},
      {"\u0663", {"NUMB intg"}},  // an Arabic-Indic digit
      {"1,5", {"NUMB real"}},
      {"3.14", {"NUMB real"}},
      {"1.", {}},
      {".5", {}},
      {"1.2.3", {}},
      {"xiv", {"ROMN", "LATN"}},
      {"mix", {"ROMN", "LATN"}},
      {"civic", {"ROMN", "LATN"}},
      {"iiii", {"LATN"}},
      {"mmmm", {"ROMN", "LATN"}},
      {"word", {"LATN"}},
      {"x2", {"LATN"}},
      {"wi-fi", {"LATN"}},
      {"e-mail", {"LATN"}},
      {"web-ов", {"LATN"}},
      {"web-сайтов", {}},
      {"webсайт", {}},
      {"12ab\u0431", {}},
      {"12\u0431", {}},
      {"", {}},
      {"\xFF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(token_tags(c.word), c.tags);
  }
}

TEST(SpecialTokensTest, DecimalDigitsAreRunsOfTen) {
  struct Case {
    char32_t c;
    bool digit;
  };
  // Probes the neighbours of a run as well as its ends. U+1D7FF closes five adjoining runs
  // (0x1D7F6 + 9), and U+1FBF9 is the last digit of the table's final run.
  for (const Case& c : {Case{U'/', false}, Case{U'0', true}, Case{U'9', true}, Case{U':', false},
                        Case{0x065F, false}, Case{0x0660, true}, Case{0x0669, true}, Case{0x066A, false},
                        Case{0x1D7CE, true}, Case{0x1D7FF, true}, Case{0x1FBF9, true}, Case{0x1FBFA, false},
                        Case{0x10FFFF, false}}) {
    // The cast makes the trace show the code point as a number.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(decimal::is_decimal(c.c), c.digit);
  }
}

}  // namespace
}  // namespace morph::special
