/*
 * Checks the file-name rules from the outside, through base_name, with_suffix and build_filename.
 * The base_name tests pass a fixed time, so dates and times can be compared literally, while
 * random tokens are matched by pattern. The build_filename test works in the folder `dir_` of its
 * fixture and builds on its own earlier steps: the file it writes makes the later calls find the
 * name taken.
 */
#include "generation/filename/build_filename.h"

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "base/test_folder.h"

namespace filename {
namespace {

std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // Months count from 0, so 8 is September and `_date` comes out as 2026-09-29.
  t.tm_mon = 8;
  t.tm_mday = 29;
  t.tm_hour = 7;
  t.tm_min = 5;
  return t;
}

// Repeats whole strings, so a two-byte letter such as "я" gives 2 * n bytes.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(BaseNameTest, FillsCleansAndGuards) {
  struct Case {
    std::string name;
    std::string class_name;
    std::string pattern;
    ValueMap context;
    std::string want;
  };
  // Each row runs through all of base_name, so `want` shows the joint effect of filling, cleaning
  // and guarding. The row with the value "  x.. " keeps one leading space because trimming applies
  // to the rule, not to the values filled into it.
  const std::vector<Case> cases = {
      {"class name when the rule is empty", "  Договор ", "", {}, "Договор"},
      {"fallback for blank rule and name", " ", " ", {}, "document"},
      {"lone missing value", "К", "{{ number }}", {}, "document"},
      {"missing value leaves a trailing space that goes", "К", "Акт {{ number }}", {}, "Акт"},
      {"slashes become underscores", "К", "Акт {{ date }}", {{"date", "29/09/2026"}},
       "Акт 29_09_2026"},
      {"tab and line break become underscores", "К", "{{a}}", {{"a", "x\ty\nz"}}, "x_y_z"},
      {"no-break space becomes a space", "К", "{{a}}", {{"a", "x\u00a0\u00a0y"}}, "x y"},
      {"C1 controls and DEL are dropped", "К", "{{a}}", {{"a", "x\u0085\u007fy"}}, "xy"},
      {"a right-to-left override cannot disguise the extension", "К", "{{a}}.docx",
       {{"a", "abc\u202excod.exe"}}, "abcxcod.exe.docx"},
      {"every bidirectional control is dropped, its neighbours stay", "К", "{{a}}",
       {{"a", "a\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069b\u2010\u2065\u206a"}},
       "ab\u2010\u2065\u206a"},
      {"a name of bidirectional controls only", "К", "{{a}}", {{"a", "\u202e\u2066"}}, "document"},
      {"a device name behind a bidirectional control", "К", "{{a}}", {{"a", "\u2067con\u2069"}}, "_con"},
      {"keys are case-sensitive", "К", "{{Number}}x", {{"number", "1"}}, "x"},
      {"foreign brace groups stay", "К", "{{ имя }}{{1abc}}", {{"1abc", "v"}},
       "{{ имя }}{{1abc}}"},
      {"values are not scanned again", "К", "{{a}}", {{"a", "{{b}}"}, {"b", "no"}}, "{{b}}"},
      {"trailing dots and spaces go, leading space stays", "К", "{{a}}", {{"a", "  x.. "}},
       " x"},
      {"device names", "К", "con", {}, "_con"},
      {"device names keep their case", "К", "Lpt9", {}, "_Lpt9"},
      {"COM0 is no device", "К", "COM0", {}, "COM0"},
      {"a name that only begins with a device name", "К", "con.txt", {}, "con.txt"},
      {"file-name keys", "Класс", "{{_class}} {{ _date }} {{_time}}", {}, "Класс 2026-09-29 07-05"},
      {"file-name keys override the context", "К", "{{_date}}", {{"_date", "old"}}, "2026-09-29"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share one expectation.
    SCOPED_TRACE(c.name);
    // The extension passed here only lowers the byte limit and is not appended; a ".docx" in
    // `want` comes from the rule itself.
    EXPECT_EQ(base_name(c.class_name, c.pattern, c.context, ".docx", fixed_time()), c.want);
  }
}

TEST(BaseNameTest, TokenKeyIsFourHexDigits) {
  const std::string name = base_name("К", "{{_token}}", {}, ".docx", fixed_time());
  // regex_match has to cover the whole string, so a longer or shorter token fails as well.
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{4}"))) << name;
}

TEST(BaseNameTest, LongNamesFitTheFileSystemWithRoomForSuffix) {
  // 200 Latin letters: cut to 170 characters.
  EXPECT_EQ(base_name("К", repeat("a", 200), {}, ".docx", fixed_time()), repeat("a", 170));
  // 200 Cyrillic letters: 400 bytes; the name keeps whole characters within
  // 255 - 5 - 5 bytes.
  const std::string cyr = base_name("К", repeat("я", 200), {}, ".docx", fixed_time());
  // 122 letters take 244 of the 245 bytes; one more would need 246.
  EXPECT_EQ(cyr, repeat("я", 122));
  // 244 bytes plus 5 for the suffix and 5 for the extension make 254.
  EXPECT_LE(with_suffix(cyr, ".docx").size(), kMaxNameBytes);
  // A full stop at the cut is removed as well.
  EXPECT_EQ(base_name("К", repeat("a", 169) + ".bbb", {}, ".docx", fixed_time()),
            repeat("a", 169));
  // 121 letters, the full stop and the space fill 244 bytes, the next letter no longer fits, and
  // then both trailing characters go.
  EXPECT_EQ(base_name("К", repeat("я", 121) + ". ююю", {}, ".docx", fixed_time()),
            repeat("я", 121));
}

using BuildFilenameTest = base::FolderTest;

TEST_F(BuildFilenameTest, SuffixForTakenNamesAndTheTokenSwitch) {
  const std::regex suffixed("Акт_[0-9a-f]{4}\\.docx");
  EXPECT_EQ(build_filename("К", "Акт", {}, false, dir_, ".docx"), "Акт.docx");
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // next call looks for it.
  std::ofstream(dir_ / "Акт.docx") << "x";
  const std::string taken = build_filename("К", "Акт", {}, false, dir_, ".docx");
  EXPECT_TRUE(std::regex_match(taken, suffixed)) << taken;
  // The preview has no folder and shows the plain name.
  EXPECT_EQ(build_filename("К", "Акт", {}, false, std::nullopt, ".docx"), "Акт.docx");
  // A folder under the name counts as taken too.
  std::filesystem::create_directory(dir_ / "Папка.docx");
  const std::string folder = build_filename("К", "Папка", {}, false, dir_, ".docx");
  // exists does not ask for a regular file, so a directory also leads to a suffix.
  EXPECT_NE(folder, "Папка.docx");

  const std::string a = build_filename("К", "Акт", {}, true, std::nullopt, ".docx");
  const std::string b = build_filename("К", "Акт", {}, true, std::nullopt, ".docx");
  EXPECT_TRUE(std::regex_match(a, suffixed)) << a;
  // No folder is given, so the suffix comes from the switch alone, and the two names can differ
  // only in their tokens.
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace filename
