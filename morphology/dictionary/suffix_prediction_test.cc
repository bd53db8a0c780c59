/*
 * Checks that ending tables are built in prefix order from memory blocks and from files, and that
 * gaps and broken tables are reported under the right path. The table helper makes real graph
 * bytes, which the first test passes as views and the second writes to a temporary folder. The
 * folder test runs in stages, each depending on the files left by the one before.
 */
#include "morphology/dictionary/suffix_prediction.h"

#include <gtest/gtest.h>

#include <fstream>

#include "morphology/dictionary/dawg_builder.h"

namespace morph {
namespace {

// Uses EXPECT because ASSERT needs a function returning void; if building fails, the test is
// marked failed and goes on with an empty string.
std::string table(std::vector<std::pair<std::string, dawg::PredictionRecord>> entries) {
  auto built = dawg::build_record_graph(entries);
  EXPECT_TRUE(built.ok());
  return built.ok() ? *built : std::string();
}

TEST(SuffixPredictionTest, BuildsOneTablePerPrefixFromBlocks) {
  // The strings are named variables because the blocks are views that need living text behind
  // them. The third table has no entries, yet it must load as a valid one.
  const std::string t0 = table({{"окая", {24, 395, 7}}}), t1 = table({{"ее", {2334, 4, 33}}}), t2 = table({});
  auto none = SuffixPrediction::from_data(std::nullopt, 3);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  auto list = SuffixPrediction::from_data(std::vector<std::string_view>{t0, t1, t2}, 3);
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_EQ(list->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::filesystem::path path = "<memory>/prediction-suffixes-" + std::to_string(i) + ".dawg";
    EXPECT_EQ((*list)[i].path, path);
    EXPECT_EQ((*list)[i].dawg.path(), path);
  }
  // "ее" was put only into the second block, so finding its record at index 1 shows that the order
  // was kept.
  auto records = (*list)[1].dawg.get("ее");
  ASSERT_TRUE(records.ok());
  EXPECT_EQ(*records, (std::vector<dawg::PredictionRecord>{{2334, 4, 33}}));

  auto two = SuffixPrediction::from_data(std::vector<std::string_view>{t0, t1}, 3);
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error(), DictionaryError::invalid("<memory>/prediction-suffixes", ValidationError::LengthMismatch{3, 2}));

  // The count is right this time, so the error comes from reading block 1 and carries that table's
  // own path.
  auto broken = SuffixPrediction::from_data(std::vector<std::string_view>{t0, "", t2}, 3);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error(), DictionaryError::binary("<memory>/prediction-suffixes-1.dawg",
                                                    BinaryError::UnexpectedEnd{0, 4, 0}));
}

TEST(SuffixPredictionTest, LoadsFromAFolderToleratingOnlyAllMissing) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "suffix_prediction_test";
  // Clears what an aborted earlier run may have left, since stray tables would spoil the
  // all-missing case.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto all_missing = SuffixPrediction::load(dir, 3);
  ASSERT_TRUE(all_missing.ok()) << all_missing.error();
  EXPECT_TRUE(all_missing->empty());

  const std::string t = table({{"а", {1, 0, 0}}});
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before load reads it.
  std::ofstream(dir / "prediction-suffixes-0.dawg", std::ios::binary) << t;
  std::ofstream(dir / "prediction-suffixes-2.dawg", std::ios::binary) << t;
  auto second_missing = SuffixPrediction::load(dir, 3);
  ASSERT_FALSE(second_missing.ok());
  const auto* io = second_missing.error().get_if<DictionaryError::IoError>();
  ASSERT_NE(io, nullptr) << second_missing.error();
  EXPECT_EQ(io->path, dir / "prediction-suffixes-1.dawg");

  // The file now exists, so its failure is a BinaryError and is returned at once, not taken for a
  // missing table.
  std::ofstream(dir / "prediction-suffixes-1.dawg", std::ios::binary) << "xx";
  auto broken = SuffixPrediction::load(dir, 3);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().path(), dir / "prediction-suffixes-1.dawg");
  EXPECT_NE(broken.error().get_if<DictionaryError::BinaryError>(), nullptr);

  // Opening for output truncates the file, so the two bytes written before are gone and all three
  // tables load.
  std::ofstream(dir / "prediction-suffixes-1.dawg", std::ios::binary) << t;
  auto all = SuffixPrediction::load(dir, 3);
  ASSERT_TRUE(all.ok()) << all.error();
  EXPECT_EQ(all->size(), 3u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morph
