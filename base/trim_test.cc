#include "base/trim.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
  const char* in;
  const char* out;
};

TEST(Trim, RemovesUnicodeWhiteSpaceOnlyAtTheEnds) {
  const TrimCase cases[] = {
      {"", ""},
      {"   ", ""},
      {" a b ", "a b"},
      {"\t\n\r\v\fx\n", "x"},
      {"\xC2\xA0" "договор" "\xE2\x80\x83", "договор"},   // NBSP, EM SPACE
      {"\xE3\x80\x80" "имя" "\xE2\x80\xA8", "имя"},       // ideographic space, line separator
      {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},           // zero-width space is not White_Space
      {"\xFF  ", "\xFF"},                                 // invalid bytes are content
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base::trim(c.in), c.out);
  }
  EXPECT_TRUE(base::is_blank(" \xC2\xA0 "));
  EXPECT_FALSE(base::is_blank(" . "));
}

}  // namespace
