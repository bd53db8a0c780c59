#include "generation/docx/package_file.h"

#include <gtest/gtest.h>

#include <string>

namespace docx {
namespace {

// The ASCII fast path must hand every non-ASCII stretch, whole, to the full
// check, wherever it falls against the eight-byte steps and ASCII runs.
TEST(IsUtf8Part, AgreesWithTheFullCheckAroundAsciiRuns) {
  const std::string ascii(70, 'a');
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with zeros", std::string(1000, '\0') + ascii, true},
      {"Cyrillic between long ASCII runs", ascii + "Договор № 17" + ascii + "ё", true},
      {"stray continuation byte after 9 ASCII bytes", "abcdefghi\x80", false},
      {"lead byte cut at the end", ascii + "\xD0", false},
      {"character split by nothing but ASCII later", "\xD0" + ascii + "x", false},
      {"invalid byte after a long ASCII run that follows Cyrillic", "ж" + ascii + ascii + "\xFF", false},
      {"overlong form", ascii + "\xC0\xAF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_utf8_part(c.text), c.valid);
  }
  EXPECT_TRUE(part_contains(std::string(100000, '\0') + "<w:sdt>", "w:sdt"));
  EXPECT_FALSE(part_contains(std::string(100000, 'w'), "w:sdt"));
}

}  // namespace
}  // namespace docx
