/*
 * Checks the tag list decoder on its own, then the probability table built from a graph and a
 * list. Graphs are made in memory by a small helper, so each test states its entries next to the
 * results it expects. Broken input is tested at both stages: decoding errors when the table is
 * built, and a value out of range when it is looked up.
 */
#include "morphology/dictionary/word_tag_probabilities.h"

#include <gtest/gtest.h>

#include "morphology/dictionary/dawg_builder.h"

namespace morph {
namespace {

// A function that returns a value cannot use ASSERT_TRUE, so a failed build is recorded by
// EXPECT_TRUE and an empty string is handed on, which avoids reading a missing result.
std::string graph(std::vector<std::pair<std::string, std::uint32_t>> entries) {
  auto built = dawg::build_integer_graph(std::move(entries));
  EXPECT_TRUE(built.ok());
  return built.ok() ? *built : std::string();
}

const std::filesystem::path kTags = "<memory>/probability-tags.json";

// Six entries give three tags. The four noun entries are one tag, because doubled separators and
// the order of grammemes do not matter; the exact repeat is dropped, leaving three spellings in
// the order of first appearance.
TEST(ProbabilityTagsTest, MapsEachTagToItsSpellings) {
  auto tags = probability_tags::decode(
      R"(["NOUN,anim sing", "NOUN,,anim  sing", "NOUN,sing anim", "NOUN,anim sing", "CONJ", "VERB,\u00a0perf"])",
      kTags);
  ASSERT_TRUE(tags.ok()) << tags.error();
  EXPECT_EQ(tags->size(), 3u);
  EXPECT_EQ(tags->at(Tag("NOUN", {"anim", "sing"})),
            (std::vector<std::string>{"NOUN,anim sing", "NOUN,,anim  sing", "NOUN,sing anim"}));
  EXPECT_EQ(tags->at(Tag("CONJ", std::vector<std::string>{})), (std::vector<std::string>{"CONJ"}));
  // No-break space is white space too.
  EXPECT_EQ(tags->count(Tag("VERB", {"perf"})), 1u);
}

// Entries that are strings but not valid tags report their zero-based index: a colon, an empty
// string, separators alone, or a null character. Input of the wrong JSON shape has no such index
// and is a ParseError: an object, a number as an entry, or text after the array.
TEST(ProbabilityTagsTest, RefusesBadListsWithTheEntryIndex) {
  const struct {
    const char* json;
    std::optional<std::uint64_t> index;  // nothing: a ParseError
  } cases[] = {
      {R"(["NOUN:x", "NOUN"])", 0},
      {R"(["NOUN", ""])", 1},
      {R"(["NOUN", " , ,"])", 1},
      {R"(["NOUN", "NO\u0000UN"])", 1},
      {R"({"NOUN": 1})", std::nullopt},
      {R"(["NOUN", 1])", std::nullopt},
      {R"(["NOUN"] x)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto tags = probability_tags::decode(c.json, kTags);
    ASSERT_FALSE(tags.ok());
    // The path is expected in both kinds of error, so it is checked before the cases divide.
    EXPECT_EQ(tags.error().path(), kTags);
    if (c.index) {
      EXPECT_EQ(tags.error(), DictionaryError::invalid(kTags, ValidationError::InvalidProbabilityTag{*c.index}));
    } else {
      EXPECT_NE(tags.error().get_if<DictionaryError::ParseError>(), nullptr) << tags.error();
    }
  }
}

// The word "w" stores 10 and 30 under two spellings of one tag, so 30 is expected.
TEST(WordTagProbabilitiesTest, FrequencyIsTheLargestValueOfTheTagsSpellings) {
  auto table = WordTagProbabilities::from_bytes(
      graph({{"ивана:NOUN,anim,masc,Name sing,gent", 705882},
             {"ивана:NOUN,anim,masc,Name sing,accs", 294117},
             {"w:NOUN,anim sing", 10},
             {"w:NOUN,sing anim", 30},
             {"m:CONJ", 1000000}}),
      R"(["NOUN,anim,masc,Name sing,gent", "NOUN,anim,masc,Name sing,accs", "NOUN,anim sing", "NOUN,sing anim", "CONJ"])");
  ASSERT_TRUE(table.ok()) << table.error();
  // The second row reorders the grammemes of the first and must find the same value. The zeros
  // come from different causes: "иван" has no key in the graph, while VERB and the empty tag are
  // not in the list.
  const struct {
    const char* word;
    Tag tag;
    std::uint32_t expected;
  } cases[] = {
      {"ивана", Tag::from_string("NOUN,anim,masc,Name sing,gent"), 705882},
      {"ивана", Tag::from_string("NOUN,masc,anim,Name gent,sing"), 705882},
      {"ивана", Tag::from_string("NOUN,anim,masc,Name sing,accs"), 294117},
      {"иван", Tag::from_string("NOUN,anim,masc,Name sing,gent"), 0},
      {"w", Tag("NOUN", {"anim", "sing"}), 30},
      {"m", Tag::from_string("CONJ"), 1000000},
      {"ивана", Tag::from_string("VERB"), 0},
      {"ивана", Tag(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.tag.to_string());
    auto f = table->frequency(c.word, c.tag);
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(*f, c.expected);
  }
}

// The value 1000001 is one above the limit. The table must still load, and the error appears only
// when frequency() reads the key.
TEST(WordTagProbabilitiesTest, ReportsBrokenTables) {
  auto table = WordTagProbabilities::from_bytes(graph({{"w:CONJ", 1000001}}), R"(["CONJ"])");
  ASSERT_TRUE(table.ok()) << table.error();
  auto f = table->frequency("w", Tag::from_string("CONJ"));
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error(), DictionaryError::invalid("<memory>/p_t_given_w.intdawg",
                                                ValidationError::InvalidProbability{1000001}));

  // Both inputs are malformed here; expecting the graph's error pins down that the graph is
  // decoded before the list.
  auto bad_graph = WordTagProbabilities::from_bytes("abc", "[");
  ASSERT_FALSE(bad_graph.ok());
  EXPECT_EQ(bad_graph.error(),
            DictionaryError::binary("<memory>/p_t_given_w.intdawg", BinaryError::UnexpectedEnd{0, 4, 3}));

  // The graph is well-formed but has no entries, so the failure can come only from the list, where
  // an object stands in place of an array.
  auto bad_list = WordTagProbabilities::from_bytes(graph({}), "{}");
  ASSERT_FALSE(bad_list.ok());
  EXPECT_NE(bad_list.error().get_if<DictionaryError::ParseError>(), nullptr);
  EXPECT_EQ(bad_list.error().path(), kTags);
}

}  // namespace
}  // namespace morph
