#include "base/unicode_regex.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* pattern;
  const char* text;
  bool full_match;
};

TEST(UnicodeRegex, ClassesHaveTheirUnicodeMeaning) {
  const MatchCase cases[] = {
      {"\\s", "\xC2\xA0", true},                    // no-break space
      {"\\s", "\xE3\x80\x80", true},                // ideographic space
      {"\\s", "\xE2\x80\x8B", false},               // zero-width space is not White_Space
      {"\\S+", "\xD0\xB4\xD0\xB0", true},           // "да"
      {"\\S", "\xC2\xA0", false},
      {"\\w+", "Договор_№", false},                 // the numero sign is a symbol
      {"\\w+", "Ёлка_2", true},
      {"\\w+", "e\xCC\x81", true},                  // combining acute accent
      {"\\W", "-", true},
      {"\\W", "ж", false},
      {"\\d+", "\xD9\xA3" "7", true},               // Arabic-Indic three
      {"\\D", "7", false},
      {"[\\w-]+", "тёмно-синий", true},             // inside a bracket expression
      {"[^\\s{}]+", "ключ\xC2\xA0", false},
      {"[^\\S]", "\xE2\x80\x83", true},             // em space
      {"[]s]+", "s]", true},                        // leading ] is literal
      {"[[:digit:]s]+", "1s", true},
      {"\\\\s", "\\s", true},                       // escaped backslash, then a letter
      {"\\Q\\s\\E", "\\s", true},                   // quoted text is literal
      {"(?i)ДОГОВОР", "договор", true},
      {"\\{\\{\\s*([^{}]+?)\\s*\\}\\}", "{{\xC2\xA0ключ\t}}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    auto re = base::compile_regex(c.pattern);
    ASSERT_TRUE(re.ok()) << re.error();
    EXPECT_EQ(re2::RE2::FullMatch(c.text, **re), c.full_match);
  }
}

TEST(UnicodeRegex, MalformedPatternGivesRe2Error) {
  auto re = base::compile_regex("(\\w");
  ASSERT_FALSE(re.ok());
  EXPECT_NE(re.error().find("missing )"), std::string::npos) << re.error();
}

}  // namespace
