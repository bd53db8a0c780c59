// Lookups over graphs made by the builder, and every lookup fault on graphs
// patched by hand.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "morphology/dictionary/dawg_builder.h"
#include "morphology/dictionary/dawg_integer_dawg.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dawg_storage.h"
#include "morphology/dictionary/dawg_units.h"

namespace morph::dawg {
namespace {

using Words = std::vector<WordRecord>;

// Failures here are recorded with EXPECT_TRUE because the ASSERT_ macros return without a value
// and so do not compile in a function that returns one.
std::string word_graph(const std::vector<std::pair<std::string, WordRecord>>& entries) {
  auto bytes = build_record_graph(entries);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.value_or("");
}

Storage decode(const std::string& bytes) {
  auto storage = Storage::decode(bytes);
  EXPECT_TRUE(storage.ok()) << storage.error();
  return std::move(storage).value();
}

// A graph file rewritten with `units` and `guide`.
std::string encode(const std::vector<std::uint32_t>& units, const std::vector<GuideEntry>& guide) {
  // Mirrors the layout that Storage::decode reads: unit count, units, guide count, then a child
  // and a sibling byte per guide entry. Numbers are written low byte first, so 256 becomes 00 01
  // 00 00.
  std::string out;
  auto put = [&out](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  put(static_cast<std::uint32_t>(units.size()));
  for (auto u : units) put(u);
  put(static_cast<std::uint32_t>(guide.size()));
  for (auto g : guide) {
    out += static_cast<char>(g.child);
    out += static_cast<char>(g.sibling);
  }
  return out;
}

// The unit reached from the root by `path`; the path must exist.
std::uint64_t unit_at(const Storage& s, std::string_view path) {
  // Applies the same XOR step as Storage::follow, but without its bounds check. A wrong label is
  // only recorded as a test failure and the walk goes on.
  std::uint64_t i = 0;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    i = i ^ unit_offset(s.units()[i]) ^ b;
    EXPECT_EQ(unit_label(s.units()[i]), b) << "no transition on " << int(b);
  }
  return i;
}

// The entries are deliberately out of order: "ивана" lists form 3 before form 1, so expectations
// that follow the encoded order cannot pass by echoing the input.
const std::vector<std::pair<std::string, WordRecord>> kWords = {
    {"иван", {27, 0}},   {"ивана", {27, 3}}, {"ивана", {27, 1}}, {"ива", {40, 2}},   {"и", {1, 0}},
    {"стали", {13, 9}},  {"стали", {13, 1}}, {"стали", {945, 4}}, {"стали", {13, 5}}, {"стали", {13, 2}},
    {"стали", {13, 6}},  {"ёж", {5, 0}},     {"все", {7, 1}},    {"всё", {8, 2}},    {"ее", {9, 0}},
    {"её", {9, 1}},      {"ёе", {9, 2}},     {"ёё", {9, 3}},     {"елка", {3, 3}},   {"ёлка", {3, 4}},
    {"стали", {13, 1}},  // repeated record collapses
};

TEST(RecordLookupTest, EveryKeyGivesExactlyItsRecordsInEncodedOrder) {
  auto dawg = WordDawg::from_bytes(word_graph(kWords), "<memory>/words.dawg");
  ASSERT_TRUE(dawg.ok()) << dawg.error();
  // Records come back in byte order of their Base64 text, not in numeric order. Paradigm 945
  // precedes 13 because the texts first differ at the second character, where '7' (0x37) sorts
  // below 'A' (0x41). The last two keys hold bytes that is_record_key refuses.
  const std::vector<std::pair<std::string, Words>> cases = {
      {"иван", {{27, 0}}},
      {"ивана", {{27, 1}, {27, 3}}},
      {"ива", {{40, 2}}},
      {"и", {{1, 0}}},
      {"стали", {{945, 4}, {13, 1}, {13, 2}, {13, 5}, {13, 6}, {13, 9}}},  // A7EABA== before AA0AAQ==
      {"ив", {}},
      {"иваны", {}},
      {"", {}},
      {"еж", {}},
      {std::string("ив\x01", 5), {}},
      {std::string("и\0", 3), {}},
  };
  for (const auto& [key, want] : cases) {
    SCOPED_TRACE("key \"" + key + "\"");
    auto got = dawg->get(key);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, want);
  }
}

TEST(RecordLookupTest, SpellingsWithYo) {
  auto dawg = WordDawg::from_bytes(word_graph(kWords), "<memory>/words.dawg");
  ASSERT_TRUE(dawg.ok()) << dawg.error();
  using Matches = std::vector<SpellingMatch<WordRecord>>;
  // Matches are ordered by spelling with е before ё at each position, the leftmost position
  // weighing most. For "ее" that gives ее, её, ёе, ёё. The last case ends in 0x01 and is refused
  // before any walk.
  const std::vector<std::pair<std::string, Matches>> cases = {
      {"еж", {{"ёж", {{5, 0}}}}},
      {"ёж", {{"ёж", {{5, 0}}}}},                        // a written ё is taken as it is
      {"все", {{"все", {{7, 1}}}, {"всё", {{8, 2}}}}},  // the written spelling first
      {"ее", {{"ее", {{9, 0}}}, {"её", {{9, 1}}}, {"ёе", {{9, 2}}}, {"ёё", {{9, 3}}}}},
      {"ёе", {{"ёе", {{9, 2}}}, {"ёё", {{9, 3}}}}},
      {"елка", {{"елка", {{3, 3}}}, {"ёлка", {{3, 4}}}}},
      {"иван", {{"иван", {{27, 0}}}}},
      {"ивен", {}},
      {"сталь", {}},
      {std::string("е\x01", 3), {}},
  };
  for (const auto& [key, want] : cases) {
    SCOPED_TRACE("key \"" + key + "\"");
    auto got = dawg->get_with_yo(key);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, want);
  }
}

TEST(RecordLookupTest, PredictionRecords) {
  auto bytes = build_record_graph<PredictionRecord>({{"на", {12, 300, 2}}, {"на", {70000, 3, 1}}, {"а", {1, 0, 0}}});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto dawg = PredictionDawg::from_bytes(*bytes, "<memory>/prediction-suffixes-0.dawg");
  ASSERT_TRUE(dawg.ok()) << dawg.error();
  // The count is the leading big-endian field, so it decides the order here: 12 encodes as
  // "AAAA..." and 70000, bytes 00 01 11 70, as "AAER...", which sorts later.
  EXPECT_EQ(dawg->get("на").value(), (std::vector<PredictionRecord>{{12, 300, 2}, {70000, 3, 1}}));
  EXPECT_EQ(dawg->get("а").value(), (std::vector<PredictionRecord>{{1, 0, 0}}));
}

TEST(RecordLookupTest, RandomByteStringsFindNothing) {
  const Storage storage = decode(word_graph(kWords));
  // A fixed seed makes each run draw the same keys, so a failure can be repeated.
  std::mt19937 random(7);
  for (int n = 0; n < 10000; ++n) {
    std::string key(random() % 12, '\0');
    // Even rounds draw any byte. Odd rounds draw only 0xD0 and 0xD1, the lead bytes of the
    // Cyrillic letters in kWords, which get past the root more often than arbitrary bytes.
    for (char& c : key) c = static_cast<char>(n % 2 == 0 ? random() % 256 : 0xD0 + random() % 2);
    if (key.size() >= 2 && n % 3 == 0) key.replace(0, 2, "\xD0\xB5");  // walk the е/ё branches too
    auto exact = storage.lookup<WordRecord>(key);
    ASSERT_TRUE(exact.ok()) << exact.error();
    auto spelled = storage.lookup_spellings<WordRecord>(key);
    ASSERT_TRUE(spelled.ok()) << spelled.error();
    bool known = false;
    // A random key may happen to be a stored word, such as the two bytes of "и", so emptiness is
    // asked only of unknown keys. The spelling result is not checked for emptiness at all, because
    // an unknown "еж" rightly finds "ёж".
    for (const auto& [word, record] : kWords) known |= word == key;
    if (!known) {
      EXPECT_TRUE(exact->empty()) << key;
    }
  }
}

TEST(IntegerLookupTest, ValuesOfKeysAndNothingElse) {
  // Covers both ends of the 31-bit range. The value 0 under "a" must stay distinct from an absent
  // key, and "a" and "ab" are prefixes of "abcd", so units with a value also have children.
  auto bytes = build_integer_graph({{"ивана:NOUN,anim,masc,Name sing,gent", 705882},
                                    {"ивана:NOUN,anim,masc,Name sing,accs", 294117},
                                    {"a", 0},
                                    {"ab", 0x7FFFFFFF},
                                    {"abcd", 5}});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto dawg = IntegerDawg::from_bytes(*bytes, "<memory>/p_t_given_w.intdawg");
  ASSERT_TRUE(dawg.ok()) << dawg.error();
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"ивана:NOUN,anim,masc,Name sing,gent", 705882},
      {"ивана:NOUN,anim,masc,Name sing,accs", 294117},
      {"a", 0},
      {"ab", 0x7FFFFFFF},
      {"abcd", 5},
      {"abc", std::nullopt},  // a proper prefix of a stored key
      {"ивана", std::nullopt},
      {"abcde", std::nullopt},
      {"", std::nullopt},
      {std::string("a\0", 2), std::nullopt},
  };
  for (const auto& [key, want] : cases) {
    SCOPED_TRACE("key \"" + key + "\"");
    auto got = dawg->get(key);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, want);
  }
}

TEST(UnitTest, ValueUnitNeverMatchesALabel) {
  // Root offset 1: byte 'b' leads to unit 0x63, which is a value unit whose
  // low byte is 'b'.
  std::vector<std::uint32_t> units(256, 0);
  // The offset field starts at bit 10. From unit 0 the step is 0 ^ 1 ^ 0x62 = 0x63, which lands on
  // the value unit set next.
  units[0] = 1u << 10;
  // Bit 31 marks a value unit and has to take part in the label comparison. If only the low byte
  // were compared, "b" would be followed into this unit.
  units[0x63] = 0x80000062;
  const Storage storage = decode(encode(units, std::vector<GuideEntry>(256)));
  EXPECT_EQ(storage.lookup_value("b").value(), std::nullopt);
  EXPECT_TRUE(storage.lookup<WordRecord>("b").value().empty());
}

TEST(UnitTest, ExtendedOffsetsAreShiftedBy8) {
  // Root with the extension bit and offset field 1: offset 256.
  std::vector<std::uint32_t> units(512, 0);
  units[0] = (1u << 10) | (1u << 9);
  // 256 ^ 0x78 is unit 376. Its own offset field is 1 without the extension bit, so its value unit
  // is 376 ^ 1 = 377, where the 9 is stored.
  units[256 ^ 'x'] = 'x' | (1u << 8) | (1u << 10);  // has leaf, value unit at ^1
  units[(256 ^ 'x') ^ 1] = 0x80000009;
  const Storage storage = decode(encode(units, std::vector<GuideEntry>(512)));
  EXPECT_EQ(storage.lookup_value("x").value(), std::optional<std::uint32_t>(9));
}

// Builds a one-key word graph, lets `patch` change it and looks the key up.
struct PatchCase {
  std::string name;
  std::string stored_key;  // the key as stored: key, 0x01, payload, line feed
  // Changes copies of the decoded units and guide; the Storage argument stays unpatched so that
  // unit_at can still walk it. Null when the stored key is itself the fault.
  std::function<void(const Storage&, std::vector<std::uint32_t>&, std::vector<GuideEntry>&)> patch;
  // Gets the unpatched Storage, from which the expected unit indices are worked out.
  std::function<BinaryError(const Storage&)> want;
};

TEST(RecordLookupTest, PatchedGraphsGiveTheirFault) {
  // The literal is split after the separator because a hex escape takes every hex digit that
  // follows: "\x01AB" would read A and B as part of the escape. The payload ABsAAA== is the bytes
  // 00 1B 00 00, the record {27, 0}.
  const std::string good = std::string("ab\x01", 3) + "ABsAAA==\n";
  const std::string sep = std::string("ab\x01", 3);
  const std::vector<PatchCase> cases = {
      {"root offset points outside", good,
       [](const Storage& s, auto& u, auto&) { u[0] = static_cast<std::uint32_t>(s.units().size()) << 10; },
       [](const Storage& s) { return BinaryError::UnitOutOfBounds{s.units().size() ^ 'a', s.units().size()}; }},
      {"value unit outside", good,
       [&](const Storage& s, auto& u, auto&) {
         const auto i = unit_at(s, good);
         // Keeps the low ten bits, which hold the label and flags, and replaces the offset with i
         // ^ n. XOR with i then gives exactly n, the first index out of range: for i = 5 and n =
         // 256 the offset is 261, and 5 ^ 261 = 256.
         u[i] = (u[i] & 0x3FF) | static_cast<std::uint32_t>((i ^ s.units().size()) << 10);
       },
       [&](const Storage& s) { return BinaryError::UnitOutOfBounds{s.units().size(), s.units().size()}; }},
      {"value unit without leaf flag", good,
       [&](const Storage& s, auto& u, auto&) { u[unit_at(s, good) ^ unit_offset(u[unit_at(s, good)])] = 0; },
       [&](const Storage& s) { return BinaryError::InvalidLeaf{unit_at(s, good)}; }},
      {"payload path without end", good,
       [&](const Storage& s, auto& u, auto& g) {
         const auto i = unit_at(s, good);
         // With no leaf flag and no child, the walk ends in a unit that completes no payload.
         u[i] &= ~(1u << 8);
         g[i].child = 0;
       },
       [&](const Storage& s) { return BinaryError::MissingTerminal{unit_at(s, good)}; }},
      {"guide names a missing child", good,
       [&](const Storage& s, auto&, auto& g) { g[unit_at(s, sep)].child = '!'; },
       [&](const Storage& s) { return BinaryError::InvalidTransition{unit_at(s, sep), '!'}; }},
      {"guide repeats a sibling", good,
       [&](const Storage& s, auto&, auto& g) { g[unit_at(s, sep + "A")].sibling = 'A'; },
       [&](const Storage& s) { return BinaryError::RepeatedSibling{unit_at(s, sep), 'A'}; }},
      {"10-byte payload", sep + "ABsAAAAA=\n", nullptr,
       [](const Storage&) { return BinaryError::PayloadTooLong{9}; }},
      {"payload not Base64", sep + "AB!AAA==\n", nullptr,
       [](const Storage&) { return BinaryError::InvalidBase64{{base::Base64Error::Kind::kInvalidByte, 2, '!'}}; }},
      {"payload of 6 bytes", sep + "AAAAAAAA\n", nullptr,
       [](const Storage&) { return BinaryError::InvalidRecordLength{4, 6}; }},
  };
  for (const PatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_key_set({c.stored_key});
    ASSERT_TRUE(built.ok()) << built.error();
    const Storage original = decode(*built);
    std::vector<std::uint32_t> units = original.units();
    std::vector<GuideEntry> guide = original.guide();
    if (c.patch) c.patch(original, units, guide);
    const std::string patched = encode(units, guide);
    // Taken from the original graph, since walking the patched one could leave the path or the
    // bounds.
    const BinaryError want = c.want(original);

    auto dawg = WordDawg::from_bytes(patched, "<memory>/words.dawg");
    // Decoding must still succeed: these faults lie in offsets, flags, guide links and payloads,
    // which are checked only when a lookup meets them.
    ASSERT_TRUE(dawg.ok()) << dawg.error();
    auto exact = dawg->get("ab");
    ASSERT_FALSE(exact.ok());
    EXPECT_EQ(exact.error(), DictionaryError::binary("<memory>/words.dawg", want)) << exact.error();
    // Calls the Storage directly because get_with_yo would pass "ab", which has no "е", to the
    // exact lookup. The spelling walk must report the same fault, here without the path label.
    auto spelled = decode(patched).lookup_spellings<WordRecord>("ab");
    ASSERT_FALSE(spelled.ok());
    EXPECT_EQ(spelled.error(), want) << spelled.error();
  }
}

TEST(IntegerLookupTest, PatchedGraphsGiveTheirFault) {
  auto built = build_integer_graph({{"ab", 3}});
  ASSERT_TRUE(built.ok()) << built.error();
  const Storage s = decode(*built);
  // `end` is the unit where "ab" ends and `n` the first index out of range; the blocks below
  // derive their expected faults from them.
  const std::uint64_t n = s.units().size(), end = unit_at(s, "ab");
  {
    SCOPED_TRACE("value unit without leaf flag");
    auto units = s.units();
    // Only the value unit is cleared, so the walk over "ab" still succeeds and the fault shows
    // when the value is read.
    units[end ^ unit_offset(units[end])] = 0;
    auto dawg = IntegerDawg::from_bytes(encode(units, s.guide()), "t");
    ASSERT_TRUE(dawg.ok());
    EXPECT_EQ(dawg->get("ab").error(), DictionaryError::binary("t", BinaryError::InvalidLeaf{end}));
  }
  {
    SCOPED_TRACE("value unit outside");
    auto units = s.units();
    // The new offset end ^ n cancels `end`, which puts the value unit at n exactly.
    units[end] = (units[end] & 0x3FF) | static_cast<std::uint32_t>((end ^ n) << 10);
    auto dawg = IntegerDawg::from_bytes(encode(units, s.guide()), "t");
    ASSERT_TRUE(dawg.ok());
    EXPECT_EQ(dawg->get("ab").error(), DictionaryError::binary("t", BinaryError::UnitOutOfBounds{n, n}));
  }
  {
    SCOPED_TRACE("transition outside");
    auto units = s.units();
    const std::uint64_t a = unit_at(s, "a");
    // Damages the unit reached by "a", so the step on 'b' goes to a ^ (a ^ n) ^ 'b' = n ^ 'b' and
    // follow() reports it before any value is looked for.
    units[a] = (units[a] & 0x3FF) | static_cast<std::uint32_t>((a ^ n) << 10);
    auto dawg = IntegerDawg::from_bytes(encode(units, s.guide()), "t");
    ASSERT_TRUE(dawg.ok());
    EXPECT_EQ(dawg->get("ab").error(), DictionaryError::binary("t", BinaryError::UnitOutOfBounds{n ^ 'b', n}));
  }
}

}  // namespace
}  // namespace morph::dawg
