/*
 * Builds graphs from random and hand-picked entries, decodes the bytes again and compares lookups
 * with a std::map of the expected content. check_layout walks the decoded units from the root and
 * compares two views of the children: labels found by probing the units and labels listed by the
 * guide. The random tests use fixed seeds, so a failure can be repeated. The remaining cases cover
 * empty and refused input and the node counts of the minimal graph.
 */
#include "morphology/dictionary/dawg_builder.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dawg_storage.h"
#include "morphology/dictionary/dawg_units.h"

namespace morph::dawg {
namespace {

// Checks the layout rules of a built graph: the unit count is a multiple of
// 256, every base lies inside the array, the guide lists exactly the
// transitions of each unit in ascending label order, and every unit that no
// walk reaches is zero.
void check_layout(const Storage& s) {
  const auto& units = s.units();
  const auto& guide = s.guide();
  const std::uint64_t n = units.size();
  ASSERT_EQ(n % 256, 0u);
  std::vector<bool> reached(n, false);
  // A block shared by several parents is met more than once; marking a unit when it is pushed
  // makes the walk visit it once.
  std::vector<std::uint64_t> stack = {0};
  reached[0] = true;
  while (!stack.empty()) {
    const std::uint64_t i = stack.back();
    stack.pop_back();
    const std::uint64_t base = i ^ unit_offset(units[i]);
    std::vector<std::uint8_t> probed, listed;
    // A unit with neither value nor children was never given an offset, so its base is not
    // checked.
    if (unit_has_leaf(units[i]) || guide[i].child != 0) {
      ASSERT_LT(base, n) << "base of unit " << i;
      // The base is below n and n is a multiple of 256, so base ^ b stays in the same block and
      // inside the array. Label 0 is skipped because base ^ 0 is the place of the value unit.
      for (unsigned b = 1; b < 256; ++b) {
        if (unit_label(units[base ^ b]) == b) probed.push_back(static_cast<std::uint8_t>(b));
      }
    }
    if (unit_has_leaf(units[i])) {
      ASSERT_TRUE(unit_is_leaf(units[base])) << "value of unit " << i;
      // The value unit is marked but not pushed: it holds a value, not an offset to follow.
      // Unmarked, it would fail the zero check at the end.
      reached[base] = true;
    }
    for (std::uint8_t c = guide[i].child; c != 0; c = guide[base ^ c].sibling) {
      // Strict ascent also bounds the loop, since a sibling chain that ran in a circle would fail
      // here.
      ASSERT_TRUE(listed.empty() || listed.back() < c) << "guide order at unit " << i;
      listed.push_back(c);
      if (!reached[base ^ c]) {
        reached[base ^ c] = true;
        stack.push_back(base ^ c);
      }
    }
    ASSERT_EQ(listed, probed) << "children of unit " << i;
  }
  for (std::uint64_t i = 0; i < n; ++i) {
    if (reached[i]) continue;
    ASSERT_EQ(units[i], 0u) << "unreached unit " << i;
    ASSERT_EQ(guide[i], GuideEntry{}) << "guide of unreached unit " << i;
  }
}

// One to eight letters from a small alphabet, so that repeated words, common prefixes and common
// endings turn up often.
std::string random_word(std::mt19937& random) {
  static const std::vector<std::string> kLetters = {"а", "б", "в", "е", "ё", "и", "к", "н", "о", "с", "т", "ь", "-", "x"};
  std::string word;
  const int length = 1 + static_cast<int>(random() % 8);
  for (int k = 0; k < length; ++k) word += kLetters[random() % kLetters.size()];
  return word;
}

TEST(GraphBuilderTest, RandomWordTablesRoundTrip) {
  std::mt19937 random(11);
  std::vector<std::pair<std::string, WordRecord>> entries;
  std::map<std::string, std::map<std::string, WordRecord>> want;  // key -> Base64 text -> record
  for (int n = 0; n < 6000; ++n) {
    const std::string word = random_word(random);
    const WordRecord record{static_cast<std::uint16_t>(random() % 4000), static_cast<std::uint16_t>(random() % 300)};
    entries.emplace_back(word, record);
    // Keying by the Base64 text collapses repeated records and puts the rest in the order of the
    // stored keys, which contain that text. The comparison with get() below depends on this order.
    want[word][base::base64_encode(record.to_bytes())] = record;
  }
  auto bytes = build_record_graph(entries);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto dawg = WordDawg::from_bytes(*bytes, "words.dawg");
  ASSERT_TRUE(dawg.ok()) << dawg.error();
  check_layout(dawg->storage());
  for (const auto& [word, records] : want) {
    std::vector<WordRecord> expected;
    for (const auto& [text, record] : records) expected.push_back(record);
    auto got = dawg->get(word);
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(*got, expected) << word;
    // A word plus one letter must not pick up the records of its prefix; longer words that were
    // drawn themselves are skipped.
    const std::string longer = word + "б";
    if (!want.count(longer)) {
      ASSERT_TRUE(dawg->get(longer).value().empty()) << longer;
    }
  }
}

TEST(GraphBuilderTest, RandomIntegerTablesRoundTrip) {
  std::mt19937 random(5);
  std::map<std::string, std::uint32_t> want;
  // The mask keeps values within the 31 bits that insert() accepts. A word drawn twice keeps its
  // last value, so the builder never sees a key with two values.
  for (int n = 0; n < 4000; ++n) want[random_word(random)] = random() & 0x7FFFFFFF;
  auto bytes = build_integer_graph({want.begin(), want.end()});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto storage = Storage::decode(*bytes);
  ASSERT_TRUE(storage.ok()) << storage.error();
  check_layout(*storage);
  for (const auto& [key, value] : want) {
    ASSERT_EQ(storage->lookup_value(key).value(), std::optional<std::uint32_t>(value)) << key;
  }
  // Fresh words may or may not be in the table, so both hits and misses are compared.
  for (int n = 0; n < 2000; ++n) {
    const std::string key = random_word(random);
    const auto found = want.find(key);
    ASSERT_EQ(storage->lookup_value(key).value(),
              found == want.end() ? std::nullopt : std::optional<std::uint32_t>(found->second))
        << key;
  }
}

TEST(GraphBuilderTest, EmptyKeySetAndEmptyKey) {
  auto empty = build_key_set({});
  ASSERT_TRUE(empty.ok()) << empty.error();
  auto storage = Storage::decode(*empty);
  ASSERT_TRUE(storage.ok()) << storage.error();
  // build() adds one block before it places the root, so even a graph without keys has 256 units.
  EXPECT_EQ(storage->units().size(), 256u);
  EXPECT_EQ(storage->lookup_value("").value(), std::nullopt);
  EXPECT_TRUE(storage->lookup<WordRecord>("a").value().empty());

  auto with_empty = build_integer_graph({{"", 4}, {"a", 5}});
  ASSERT_TRUE(with_empty.ok()) << with_empty.error();
  auto s = Storage::decode(*with_empty);
  ASSERT_TRUE(s.ok());
  check_layout(*s);
  // The empty key puts its value on the root, which then has both a value unit and a child for
  // "a".
  EXPECT_EQ(s->lookup_value("").value(), std::optional<std::uint32_t>(4));
  EXPECT_EQ(s->lookup_value("a").value(), std::optional<std::uint32_t>(5));
}

TEST(GraphBuilderTest, RefusesBadInput) {
  {
    GraphBuilder builder;
    ASSERT_TRUE(builder.insert("b").ok());
    EXPECT_EQ(builder.insert("a").error(), "keys must be given in strictly ascending byte order");
    EXPECT_EQ(builder.insert("b").error(), "keys must be given in strictly ascending byte order");
    // The explicit length keeps the zero byte, where a plain C string would end.
    EXPECT_EQ(builder.insert(std::string("c\0", 2)).error(), "key contains a 0x00 byte");
    EXPECT_EQ(builder.insert("c", 0x80000000u).error(), "value 2147483648 does not fit in 31 bits");
    ASSERT_TRUE(builder.insert("c").ok());  // the refusals changed nothing
  }
  EXPECT_EQ(build_record_graph<WordRecord>({{std::string("a\x01", 2), {1, 1}}}).error(),
            "key contains a 0x00 or 0x01 byte");
  EXPECT_EQ(build_integer_graph({{"a", 1}, {"a", 2}}).error(), "key given with two values: a");
  // Identical pairs are erased after sorting, so only a key with differing values reaches the
  // refusal.
  EXPECT_TRUE(build_integer_graph({{"a", 1}, {"a", 1}}).ok());
}

}  // namespace
}  // namespace morph::dawg

namespace morph::dawg {
namespace {

TEST(MinimalGraphTest, SharesEquivalentSubtreesOnly) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    std::size_t nodes;
  };
  // For "ab" and "cb" the nodes are the root, one shared node after "a" or "c", and one end node:
  // 3. With values 1 and 2 the end nodes differ, so their parents do too: 1 + 2 + 2 = 5.
  const std::vector<Case> cases = {
      {"common ending", {{"ab", 0}, {"cb", 0}}, 3},
      {"prefix keys share their tails", {{"tap", 0}, {"taps", 0}, {"top", 0}, {"tops", 0}}, 5},
      {"different values are not shared", {{"ab", 1}, {"cb", 2}}, 5},
      {"nothing", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MinimalGraphBuilder builder;
    for (const auto& [key, value] : c.keys) ASSERT_TRUE(builder.insert(key, value).ok());
    EXPECT_EQ(std::move(builder).finish().node_count(), c.nodes);
  }
}

}  // namespace
}  // namespace morph::dawg
