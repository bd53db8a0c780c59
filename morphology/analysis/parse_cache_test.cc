/*
 * Checks the byte limit of the cache with a capacity of 100 entries, far above what is inserted,
 * so that only bytes can cause an eviction or a refusal.
 */
#include "morphology/analysis/parse_cache.h"

#include <string>

#include <gtest/gtest.h>

namespace morph {
namespace {

std::vector<Parse> parses_of(const std::string& word) {
  return {Parse::synthetic(word, word, Tag("NOUN", {"inan", "masc", "sing", "nomn"}), 1.0)};
}

TEST(ParseCacheTest, EvictsOldestEntriesToStayWithinItsBytes) {
  // All keys have four letters, so each entry counts the same: three fill the limit exactly and
  // the fourth pushes out "aaaa".
  const std::size_t one = ParseCache::entry_bytes("aaaa", parses_of("aaaa"));
  ParseCache cache(100, 3 * one);
  for (const char* key : {"aaaa", "bbbb", "cccc", "dddd"}) cache.insert(key, parses_of(key));
  EXPECT_EQ(cache.info().size, 3u);
  EXPECT_EQ(cache.bytes(), 3 * one);
  EXPECT_FALSE(cache.lookup("aaaa"));
  EXPECT_TRUE(cache.lookup("dddd"));
}

TEST(ParseCacheTest, AnEntryLargerThanTheLimitIsNotCached) {
  ParseCache cache(100, 1000);
  cache.insert("a", parses_of("a"));
  // The text is counted four times, twice as key and once each as word and normal form, so 8000
  // bytes already exceed the limit of 1000.
  const std::string long_word(2000, 'x');
  cache.insert(long_word, parses_of(long_word));
  EXPECT_FALSE(cache.lookup(long_word));
  EXPECT_TRUE(cache.lookup("a"));
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace morph
