#include "tools/dictc/ending_statistics.h"

#include <gtest/gtest.h>

namespace dictc {

void PrintTo(const EndingRecord& r, std::ostream* out) {
  *out << r.ending << " " << r.count << " (" << r.paradigm << ", " << r.form << ")";
}

namespace {

// Paradigm 0: "" + "а" (names); paradigm 1: "ый" + "по"…"ее".
ParadigmTable table_of(std::vector<CompiledLexeme> lexemes, std::vector<std::uint64_t> popularity) {
  ParadigmTable t;
  t.suffixes = {"", "а", "ый", "ее"};
  t.tags = {"A", "B"};
  t.paradigms = {{{0, 0, 0}, {1, 1, 0}}, {{2, 0, 0}, {3, 1, 1}}};
  t.popularity = std::move(popularity);
  t.lexemes = std::move(lexemes);
  return t;
}

TEST(EndingStatisticsTest, CountsEndingsPerPrefixTable) {
  ParadigmTable table = table_of({{0, {"иван", "ивана"}}, {0, {"роман", "романа"}}, {1, {"новый", "поновее"}}},
                                 {2, 1});
  EndingOptions options;
  options.min_paradigm_popularity = 1;
  options.min_ending_freq = 2;
  options.max_suffix_length = 3;
  auto tables = ending_statistics(table, options);
  ASSERT_EQ(tables.size(), 3u);
  // Table 0: "ан" (2 forms 0 of paradigm 0), "н" the same, "на" (2 forms 1),
  // "а" likewise; "ван"/"ман" occur once: dropped; "ана" twice. "ый" endings of
  // "новый" occur once each: dropped.
  const std::vector<EndingRecord> expected0 = {
      {"а", 2, 0, 1}, {"ан", 2, 0, 0}, {"ана", 2, 0, 1}, {"н", 2, 0, 0}, {"на", 2, 0, 1},
  };
  EXPECT_EQ(tables[0], expected0);
  // Table 1 would hold "ее", "вее", but each occurs once.
  EXPECT_TRUE(tables[1].empty());
  EXPECT_TRUE(tables[2].empty());

  options.min_ending_freq = 1;
  tables = ending_statistics(table, options);
  // Endings are never shorter than the form's suffix, nor reach into its prefix.
  // "овее" would be longer than max_suffix_length.
  const std::vector<EndingRecord> expected1 = {{"вее", 1, 1, 1}, {"ее", 1, 1, 1}};
  EXPECT_EQ(tables[1], expected1);
  for (const EndingRecord& r : tables[0]) EXPECT_NE(r.ending, "й") << "shorter than the suffix \"ый\"";
}

TEST(EndingStatisticsTest, UnpopularParadigmsDoNotCount) {
  ParadigmTable table = table_of({{0, {"иван", "ивана"}}, {0, {"роман", "романа"}}}, {2, 0});
  EndingOptions options;
  options.min_paradigm_popularity = 3;
  for (const auto& t : ending_statistics(table, options)) EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace dictc
