/*
 * Feeds small TSV texts to the probability builder and compares the whole table on success, or a
 * telling part of the message on failure.
 */
#include "tools/dictc/frequencies.h"

#include <gtest/gtest.h>

namespace dictc {
namespace {

// Both spellings of the first word fold into one: its "gent" counts add up to 10 + 2 = 12 beside 5
// for "accs", a total of 17. The two shares sum to 999999 because each is rounded down. The zero
// count of the last line leaves neither an entry nor a tag string.
TEST(FrequenciesTest, SharesInMillionthsRoundedDown) {
  auto table = probabilities_from_tsv(
      "Ивана\tNOUN,anim,masc,Name sing,gent\t10\r\n"
      "\n"
      "ивана\tNOUN,anim,masc,Name sing,accs\t5\n"
      "ивана\tNOUN,anim,masc,Name sing,gent\t2\n"
      "стали\tVERB,perf,intr plur,past,indc\t3\n"
      "стали\tNOUN,inan,femn sing,gent\t0\n",
      "f.tsv");
  ASSERT_TRUE(table.ok()) << table.error();
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {"ивана:NOUN,anim,masc,Name sing,accs", 294117},
      {"ивана:NOUN,anim,masc,Name sing,gent", 705882},
      {"стали:VERB,perf,intr plur,past,indc", 1000000},
  };
  EXPECT_EQ(table->entries, expected);
  EXPECT_EQ(table->tag_strings, (std::vector<std::string>{"NOUN,anim,masc,Name sing,accs",
                                                          "NOUN,anim,masc,Name sing,gent",
                                                          "VERB,perf,intr plur,past,indc"}));
}

// The first case also pins that empty lines are counted in line numbers, and the last one a count
// too big for 64 bits.
TEST(FrequenciesTest, RefusesMalformedLines) {
  const struct {
    const char* tsv;
    const char* message_part;
  } cases[] = {
      {"слово\tNOUN\t1\n\nслово NOUN 3\n", "line 3: expected word, tag and count"},
      {"\tNOUN\t1\n", "line 1: empty word"},
      {"слово\tNOUN:x\t1\n", "':'"},
      {"слово\tNOUN,nomm\t1\n", "unknown grammeme nomm"},
      {"слово\t , \t1\n", "empty tag string"},
      {"слово\tNOUN\t-1\n", "whole number"},
      {"слово\tNOUN\t1x\n", "whole number"},
      {"слово\tNOUN\t99999999999999999999\n", "whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tsv);
    auto table = probabilities_from_tsv(c.tsv, "f.tsv");
    ASSERT_FALSE(table.ok());
    EXPECT_NE(table.error().find(c.message_part), std::string::npos) << table.error();
  }
}

}  // namespace
}  // namespace dictc
