#include "generation/docx/package_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/test_folder.h"
#include "base/utf8.h"
#include "generation/testing/package.h"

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
    EXPECT_EQ(base::is_valid_utf8(c.text), c.valid);
  }
  EXPECT_TRUE(part_contains(std::string(100000, '\0') + "<w:sdt>", "w:sdt"));
  EXPECT_FALSE(part_contains(std::string(100000, 'w'), "w:sdt"));
}

using ReadPackageTest = base::FolderTest;

// The parts edited as text are bounded together, whatever the entries are
// called otherwise: two parts just over half the bound are refused before
// anything is inflated, while media of any size within the archive bounds
// pass.
TEST_F(ReadPackageTest, BoundsTheTextPartsTogether) {
  const std::string half(kMaxTextPartsSize / 2 + 1, ' ');
  const std::filesystem::path text = dir_ / "text.docx";
  ASSERT_TRUE(test_package::write(text, {{"word/document.xml", half}, {"word/header1.xml", half}}).ok());
  auto refused = read_package(text);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message,
            "Не удалось прочитать DOCX: части word/*.xml слишком велики: в распакованном виде 65 МБ, "
            "допустимо не более 64 МБ в сумме");

  const std::filesystem::path media = dir_ / "media.docx";
  ASSERT_TRUE(test_package::write(media, {{"word/document.xml", half}, {"word/media/video.bin", half + half},
                                          {"customXml/item1.xml", half}})
                  .ok());
  EXPECT_TRUE(read_package(media).ok());
}

}  // namespace
}  // namespace docx
