/*
 * Checks the decoding of paradigm bytes and the splitting and joining of word forms. The tests
 * write a file as a list of numbers, turn it into bytes with file and decode it against tables
 * from tables_with, where only the table sizes matter. Faults are compared as whole error values,
 * so offsets and indices are checked along with the kind of error.
 */
#include "morphology/dictionary/paradigm.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace morph {
namespace {

// The prefix list is fixed at three entries, so 3 is the first invalid prefix index in these
// tests. Suffixes and tags are blank fillers, since decode looks only at how many there are.
DictionaryTables tables_with(std::uint64_t paradigms, std::size_t suffixes, std::size_t tags) {
  DictionaryTables t;
  t.metadata.paradigms_length = paradigms;
  t.metadata.compile_options.paradigm_prefixes = {"", "по", "наи"};
  t.suffixes.assign(suffixes, "");
  t.tags.assign(tags, Tag());
  return t;
}

// The file bytes of the given 16-bit values.
std::string file(std::initializer_list<unsigned> values) {
  // The low byte goes first, as value_at expects: 321 becomes 0x41 0x01. REQUIRES: each value fits
  // in 16 bits, as higher bits would be lost.
  std::string out;
  for (unsigned v : values) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  return out;
}

TEST(ParadigmsTest, DecodesColumnsPerForm) {
  // Two paradigms: one of two forms, one of one form with prefix 2.
  auto paradigms = Paradigms::decode(file({2, 6, 0, 3, 10, 11, 0, 1, 3, 4, 12, 2}), tables_with(2, 5, 13));
  ASSERT_TRUE(paradigms.ok()) << paradigms.error();
  ASSERT_EQ(paradigms->size(), 2u);
  ASSERT_EQ((*paradigms)[0].forms.size(), 2u);
  // The first block holds the columns 0 3, 10 11 and 0 1; form 1 takes the second value of each,
  // hence 3, 11, 1.
  EXPECT_EQ((*paradigms)[0].forms[1], (ParadigmForm{3, 11, 1}));
  EXPECT_EQ((*paradigms)[1].forms[0], (ParadigmForm{4, 12, 2}));
  EXPECT_EQ((*paradigms)[1].forms[0].debug_string(), "ParadigmForm { suffix: 4, tag: 12, prefix: 2 }");

  // A count of zero that agrees with the metadata is a valid file, not an error.
  auto empty = Paradigms::decode(file({0}), tables_with(0, 1, 1));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->size(), 0u);
}

TEST(ParadigmsTest, EveryFaultIsReported) {
  // The cases run with 5 suffixes, 9 tags and 3 prefixes. For the columns cut short, count and
  // length use 4 bytes and the 6 values need 12, but four values and the "x" leave only 9, hence
  // UnexpectedEnd{4, 12, 9}. In the InvalidReference cases the last two numbers are the paradigm
  // and the form within it.
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t paradigms;
    BinaryError expected;
  } cases[] = {
      {"one byte", std::string(1, '\0'), 1, BinaryError::UnexpectedEnd{0, 2, 1}},
      {"count against the metadata", file({1, 3, 0, 0, 0}), 2, BinaryError::CountMismatch{2, 1}},
      {"length 0", file({2, 3, 0, 0, 0, 0}), 2, BinaryError::InvalidParadigmLength{1, 0}},
      {"length 4", file({1, 4, 0, 0, 0, 0}), 1, BinaryError::InvalidParadigmLength{0, 4}},
      {"no length", file({2, 3, 0, 0, 0}), 2, BinaryError::UnexpectedEnd{10, 2, 0}},
      {"columns cut short", file({1, 6, 0, 0, 0, 0}) + "x", 1, BinaryError::UnexpectedEnd{4, 12, 9}},
      {"suffix index at the table size", file({1, 3, 5, 0, 0}), 1,
       BinaryError::InvalidReference{TableKind::kSuffix, 5, 5, 0, 0}},
      {"tag index out of range", file({1, 6, 0, 0, 0, 9, 0, 0}), 1,
       BinaryError::InvalidReference{TableKind::kTag, 9, 9, 0, 1}},
      {"prefix index 3", file({1, 3, 0, 0, 3}), 1, BinaryError::InvalidReference{TableKind::kPrefix, 3, 3, 0, 0}},
      {"suffix reported before prefix", file({1, 3, 7, 0, 7}), 1,
       BinaryError::InvalidReference{TableKind::kSuffix, 7, 5, 0, 0}},
      {"a byte after the last paradigm", file({1, 3, 0, 0, 0}) + "x", 1, BinaryError::TrailingData{10, 1}},
      {"bytes after an empty table", file({0, 0}), 0, BinaryError::TrailingData{2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The metadata count varies by case, so that a case meant for a later check first gets past
    // the count comparison.
    auto paradigms = Paradigms::decode(c.bytes, tables_with(c.paradigms, 5, 9));
    ASSERT_FALSE(paradigms.ok());
    EXPECT_EQ(paradigms.error(), c.expected) << paradigms.error();
  }

  auto wrapped = Paradigms::from_bytes("", tables_with(1, 1, 1), "<memory>/paradigms.array");
  ASSERT_FALSE(wrapped.ok());
  EXPECT_EQ(wrapped.error(), DictionaryError::binary("<memory>/paradigms.array", BinaryError::UnexpectedEnd{0, 2, 0}));
}

TEST(ParadigmsTest, FormTextRule) {
  EXPECT_EQ(form_stem("ивана", "", "а"), "иван");
  EXPECT_EQ(form_stem("побыстрее", "по", "ее"), "быстр");
  // A word that is all suffix has an empty stem, which is a match and differs from nullopt.
  EXPECT_EQ(form_stem("ежа", "", "ежа"), "");
  EXPECT_EQ(form_stem("быстрее", "по", "ее"), std::nullopt);
  EXPECT_EQ(form_stem("иван", "", "а"), std::nullopt);
  // Prefix and suffix may not overlap.
  EXPECT_EQ(form_stem("пол", "по", "ол"), std::nullopt);
  EXPECT_EQ(form_text("", "иван", "ов"), "иванов");
  EXPECT_EQ(form_text("наи", "лучш", "ий"), "наилучший");
}

}  // namespace
}  // namespace morph
