/*
 * Checks the parser on separators, padding, cutting and numbers beyond 32 bits, and the strict
 * ranking against the running version.
 */
#include "shell/commands/updates/version.h"

#include <gtest/gtest.h>

namespace updates {
namespace {

TEST(VersionTest, Parse) {
  struct Case {
    std::string text;
    Version want;
  } cases[] = {
      {"1.0.0.8", {1, 0, 0, 8}},
      {"2.1-beta3", {2, 1, 0, 0}},
      {"x2.0", {0, 0, 0, 0}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {" 3_4+5 ", {3, 4, 5, 0}},
      {"1..2", {1, 2, 0, 0}},
      {"4294967295.4294967296.7", {4294967295u, 7, 0, 0}},
      {"12abc.3", {12, 3, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_version(c.text), c.want);
  }
}

TEST(VersionTest, IsNewer) {
  for (const char* v : {"1.0.0.8", "1.0.0.8.9", "", "1.0.0.7", "0.9", "1.0.0.8-rc1"}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(is_newer(v));
  }
  for (const char* v : {"1.0.0.9", "1.1", "2", "1.0.1", " 1.0.0.10 "}) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(is_newer(v));
  }
}

}  // namespace
}  // namespace updates
