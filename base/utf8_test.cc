#include "base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(Utf8, AcceptsOnlyWellFormedText) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"ascii", true},
      {"Договор № ‹1›", true},
      {"\xF0\x9F\x98\x80", true},            // U+1F600
      {"\xF4\x8F\xBF\xBF", true},            // U+10FFFF
      {std::string("a\0b", 3), true},
      {"\xC0\xAF", false},                   // overlong "/"
      {"\xE0\x80\xAF", false},               // overlong, three bytes
      {"\xED\xA0\x80", false},               // surrogate U+D800
      {"\xF4\x90\x80\x80", false},           // above U+10FFFF
      {"\xD0", false},                       // truncated
      {"\xE2\x82", false},                   // truncated
      {"\x80", false},                       // lone continuation byte
      {"\xD0\x41", false},                   // bad continuation byte
      {"\xFF", false},
      // Long ASCII stretches around characters, read eight bytes at a time.
      {"<w:t>abcdefgh\xD0\x94\xD0\xBE" "abcdefghijklmnop</w:t>", true},
      {"abcdefghijklmnop\xD0", false},
      {"abcdefghijklmno\xED\xA0\x80" "abcdefgh", false},
      {"abcdefgh\x80" "bcdefgh", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(base::is_valid_utf8(c.text), c.valid);
    // Checked in steps of every size, a sequence cut by a step included.
    for (size_t step = 1; step <= 5; ++step) {
      size_t pos = 0;
      for (size_t until = 0; pos != std::string::npos && until < c.text.size();) {
        until = std::min(c.text.size(), until + step);
        if (pos < until) pos = base::check_utf8(c.text, pos, until);
      }
      EXPECT_EQ(pos != std::string::npos, c.valid) << "steps of " << step;
    }
  }
}

// Texts built from pieces of every kind at every offset: the checker, which
// reads long stretches of ASCII and two-byte characters a block at a time,
// agrees with reading one character at a time, whole and in steps.
TEST(Utf8, BlockReadingAgreesWithCharacterReading) {
  const std::string pieces[] = {"a", "<w:t>", " ", "\xD0\x94", "\xD1\x8F", "\xC2\xAB", "\xE2\x84\x96",
                                "\xF0\x9F\x98\x80", "\xD0", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xFF",
                                "\xE2\x82"};
  auto reference = [](std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      const base::Utf8Char ch = base::decode_utf8(text.substr(i));
      if (!ch.valid) return false;
      i += ch.length;
    }
    return true;
  };
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const bool clean = round % 2 == 0;  // half of them well-formed but for rare slips
    const int count = static_cast<int>(next() % 60);
    for (int k = 0; k < count; ++k) {
      const size_t kinds = clean && next() % 50 != 0 ? 8 : std::size(pieces);
      text += pieces[next() % kinds];
    }
    SCOPED_TRACE(testing::PrintToString(text));
    const bool valid = reference(text);
    ASSERT_EQ(base::is_valid_utf8(text), valid);
    const size_t step = 1 + next() % 40;
    size_t pos = 0;
    for (size_t until = 0; pos != std::string::npos && until < text.size();) {
      until = std::min(text.size(), until + step);
      if (pos < until) pos = base::check_utf8(text, pos, until);
    }
    ASSERT_EQ(pos != std::string::npos, valid) << "steps of " << step;
  }
}

TEST(Utf8, ReplacesEachIllFormedByte) {
  EXPECT_EQ(base::valid_utf8("a\xFF\xD0\x91\xE2\x82z"), "a\xEF\xBF\xBD\xD0\x91\xEF\xBF\xBD\xEF\xBF\xBDz");
  EXPECT_EQ(base::valid_utf8("Договор"), "Договор");
}

// Each character's code point and length; an ill-formed start reads as
// far as it could still have been a character.
TEST(Utf8, DecodesOneCharacterAtATime) {
  struct Case {
    std::string text;
    char32_t c;
    size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"a", U'a', 1, true},
      {"\xD0\x94x", U'Д', 2, true},
      {"\xE2\x84\x96", U'№', 3, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\xC0\xAF", U'\uFFFD', 1, false},          // overlong lead
      {"\xE0\x80\xAF", U'\uFFFD', 1, false},      // overlong second byte
      {"\xED\xA0\x80", U'\uFFFD', 1, false},      // surrogate
      {"\xF4\x90\x80\x80", U'\uFFFD', 1, false},  // above U+10FFFF
      {"\xE2\x82", U'\uFFFD', 2, false},          // truncated
      {"\xF0\x9F\x98z", U'\uFFFD', 3, false},     // cut short by another character
      {"\x80", U'\uFFFD', 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const base::Utf8Char ch = base::decode_utf8(c.text);
    EXPECT_EQ(ch.c, c.c);
    EXPECT_EQ(ch.length, c.length);
    EXPECT_EQ(ch.valid, c.valid);
  }
  EXPECT_EQ(base::to_utf32("a\xFF\xD0\x94"), U"a\uFFFDД");
}

}  // namespace
