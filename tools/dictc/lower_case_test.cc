/*
 * Compares the shortcut with the full mapping on words that take it and on words that fall
 * through.
 */
#include "tools/dictc/lower_case.h"

#include <gtest/gtest.h>

#include "base/case_map.h"

namespace dictc {
namespace {

TEST(LowerCaseTest, AgreesWithTheFullMapping) {
  for (const char* word : {"иван", "ёж", "ИВАН", "Ёлка", "abc", "ABC", "straße", "ΣΊΣΥΦΟΣ", "кто-то", "я", ""}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(lower_case(word), base::to_lower(word));
  }
}

}  // namespace
}  // namespace dictc
