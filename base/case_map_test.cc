/*
 * Runs each input through both mappings and compares the resulting UTF-8 bytes.
 */
#include "base/case_map.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseMap, FullMappingWithNeutralRules) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
  };
  // The bytes CC 87 are U+0307, the combining dot that "İ" leaves behind when lowered; Turkish
  // rules would drop it.
  const Case cases[] = {
      {"", "", ""},
      {"Петров Ёжик", "петров ёжик", "ПЕТРОВ ЁЖИК"},
      {"straße", "straße", "STRASSE"},   // full mapping changes the length
      {"İI", "i\xCC\x87i", "İI"},        // no Turkish rules
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b", "A\xEF\xBF\xBD" "B"},  // invalid byte -> U+FFFD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base::to_lower(c.in), c.lower);
    EXPECT_EQ(base::to_upper(c.in), c.upper);
  }
}

}  // namespace
