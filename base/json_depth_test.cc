#include "base/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
  struct Case {
    std::string text;
    size_t limit;
    bool within;
  } cases[] = {
      {"", 1, true},
      {"5", 0, true},
      {"[]", 1, true},
      {"[[]]", 1, false},
      {R"({"a":{"b":[1]}})", 3, true},
      {R"({"a":{"b":[1]}})", 2, false},
      {R"({"a":{},"b":{},"c":[]})", 2, true},  // siblings do not add up
      {R"(["[[[[", "{{{{"])", 1, true},         // brackets inside strings
      {R"(["\"[[[[", 1])", 1, true},             // an escaped quote keeps the string open
      {R"(["\\", [1]])", 1, false},              // an escaped backslash closes it
      {"]]]][]", 1, true},                       // stray closings never go below zero
      {nested(64), 64, true},
      {nested(65), 64, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_depth_within(c.text, c.limit), c.within) << c.text << " limit " << c.limit;
  }
  // A value 50,000 levels deep is refused at once, cut short or not.
  EXPECT_FALSE(json_depth_within(nested(50000)));
  EXPECT_FALSE(json_depth_within(std::string(50000, '{')));
}

}  // namespace
}  // namespace base
