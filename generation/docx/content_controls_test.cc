/*
 * Tests the control conversion at two levels: a table of part texts goes through
 * convert_part_controls, and whole packages in a test folder go through convert_content_controls.
 * Small builders assemble the markup, so the input and the expected output of a case differ only
 * where a control is replaced. Texts are compared byte for byte, so a lost property or a stray
 * space fails a case. The package tests also count the files of the folder, which shows whether a
 * conversion left anything behind.
 */
#include "generation/docx/content_controls.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/test_folder.h"
#include "generation/testing/package.h"
#include "zip/read_file.h"

namespace docx {
namespace {

// The section properties follow `inner`, so each case also checks that the markup after the last
// control survives.
std::string body(const std::string& inner) {
  return "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" + inner +
         "<w:sectPr/></w:body></w:document>";
}

// `tag` is a whole element, or "" for an untagged control. The alias before it carries a w:val
// too, and its Cyrillic text is no valid key, so a converter that took the first w:val would leave
// the control unconverted.
std::string sdt(const std::string& tag, const std::string& content) {
  return "<w:sdt><w:sdtPr><w:alias w:val=\"Поле\"/>" + tag + "</w:sdtPr><w:sdtContent>" +
         content + "</w:sdtContent></w:sdt>";
}

// `value` is written as given, without escaping, so that a case can pass an entity such as
// "a&amp;b" the way it stands in a part.
std::string tag(const std::string& value) { return "<w:tag w:val=\"" + value + "\"/>"; }

const std::string kBoldRun = "<w:r><w:rPr><w:b/></w:rPr><w:t>Иванов</w:t></w:r>";
// What kBoldRun becomes under the key "client": the bold property is carried over and the text is
// replaced. Cases with another key or other run properties spell out their run.
const std::string kPlaceholderRun = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">{{ client }}</w:t></w:r>";

TEST(ConvertPartTest, ReplacesControlsWithMarkupThatFitsTheirPlace) {
  struct Case {
    std::string name;
    std::string in;
    std::string out;  // "" when the part stays as it is
    std::vector<std::string> keys;
  };
  // The cell width and the centring below are there to be carried over: each must reappear in the
  // replacement.
  const std::string cell_props = "<w:tcPr><w:tcW w:w=\"2000\"/></w:tcPr>";
  const std::string para_props = "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
  // Some inputs hold more than their names say. The block control's tag " client " is trimmed, and
  // its second, empty paragraph disappears, since one paragraph replaces the whole control. Among
  // the invalid tags, 'client' stays only because its w:val is in single quotes. "&#97;b" would
  // spell "ab", but numeric references are not decoded, so the "&" fails the key check. In the
  // malformed part the control itself is valid, yet it stays because a "</w:p>" is missing.
  const std::vector<Case> cases = {
      {"inline control becomes a run",
       body("<w:p><w:r><w:t>Клиент: </w:t></w:r>" + sdt(tag("client"), kBoldRun) + "</w:p>"),
       body("<w:p><w:r><w:t>Клиент: </w:t></w:r>" + kPlaceholderRun + "</w:p>"),
       {"client"}},
      {"block control becomes a paragraph",
       body(sdt(tag(" client "), "<w:p>" + para_props + kBoldRun + "</w:p><w:p/>")),
       body("<w:p>" + para_props + kPlaceholderRun + "</w:p>"), {"client"}},
      {"block control in a table cell",
       body("<w:tbl><w:tr><w:tc>" + sdt(tag("client"), "<w:p>" + kBoldRun + "</w:p>") +
            "</w:tc></w:tr></w:tbl>"),
       body("<w:tbl><w:tr><w:tc><w:p>" + kPlaceholderRun + "</w:p></w:tc></w:tr></w:tbl>"),
       {"client"}},
      {"cell control becomes a cell",
       body("<w:tbl><w:tr>" +
            sdt(tag("client"), "<w:tc>" + cell_props + "<w:p>" + kBoldRun + "</w:p></w:tc>") +
            "</w:tr></w:tbl>"),
       body("<w:tbl><w:tr><w:tc>" + cell_props + "<w:p>" + kPlaceholderRun +
            "</w:p></w:tc></w:tr></w:tbl>"),
       {"client"}},
      {"row control stays",
       body("<w:tbl>" + sdt(tag("client"), "<w:tr><w:tc><w:p/></w:tc></w:tr>") + "</w:tbl>"), "",
       {}},
      {"inline control in a hyperlink and an insertion",
       body("<w:p><w:hyperlink><w:ins>" + sdt(tag("client"), kBoldRun) +
            "</w:ins></w:hyperlink></w:p>"),
       body("<w:p><w:hyperlink><w:ins>" + kPlaceholderRun + "</w:ins></w:hyperlink></w:p>"),
       {"client"}},
      {"control in deleted text stays",
       body("<w:p><w:del>" + sdt(tag("client"), kBoldRun) + "</w:del></w:p>"), "", {}},
      {"outer control takes its inner controls with it",
       body(sdt(tag("outer"), "<w:p>" + sdt(tag("inner"), kBoldRun) + "</w:p>")),
       body("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">{{ outer }}</w:t></w:r></w:p>"),
       {"outer"}},
      {"untagged outer control keeps its converted inner control",
       body(sdt("", "<w:p>" + sdt(tag("client"), kBoldRun) + "</w:p>")),
       body(sdt("", "<w:p>" + kPlaceholderRun + "</w:p>")), {"client"}},
      {"control without content takes the control's run properties",
       body("<w:p><w:sdt><w:sdtPr><w:rPr><w:i/></w:rPr>" + tag("client") +
            "</w:sdtPr></w:sdt></w:p>"),
       body("<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">{{ client }}</w:t></w:r></w:p>"),
       {"client"}},
      {"header part",
       "<w:hdr xmlns:w=\"w\">" + sdt(tag("client"), "<w:p>" + kBoldRun + "</w:p>") + "</w:hdr>",
       "<w:hdr xmlns:w=\"w\"><w:p>" + kPlaceholderRun + "</w:p></w:hdr>", {"client"}},
      {"text box content is block content",
       body("<w:p><w:r><w:pict><v:textbox><w:txbxContent>" +
            sdt(tag("client"), "<w:p>" + kBoldRun + "</w:p>") +
            "</w:txbxContent></v:textbox></w:pict></w:r></w:p>"),
       body("<w:p><w:r><w:pict><v:textbox><w:txbxContent><w:p>" + kPlaceholderRun +
            "</w:p></w:txbxContent></v:textbox></w:pict></w:r></w:p>"),
       {"client"}},
      {"invalid tags stay", 
       body("<w:p>" + sdt(tag("имя"), kBoldRun) + sdt(tag("a b"), kBoldRun) +
            sdt(tag("a-b"), kBoldRun) + sdt(tag("1a"), kBoldRun) + sdt(tag("a&amp;b"), kBoldRun) +
            sdt("<w:tag w:val='client'/>", kBoldRun) + sdt(tag(" "), kBoldRun) + "</w:p>"),
       "", {}},
      {"an escaped tag decodes before the check",
       body("<w:p>" + sdt(tag("&#97;b"), kBoldRun) + "</w:p>"), "", {}},
      {"malformed part stays", "<w:body><w:p>" + sdt(tag("client"), kBoldRun) + "</w:body>", "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertedPart got = convert_part_controls(c.in);
    EXPECT_EQ(got.text, c.out.empty() ? c.in : c.out);
    // Checked apart from the text: a control that stays must not report its key either.
    EXPECT_EQ(got.keys, c.keys);
  }
}

class ConvertPackageTest : public base::FolderTest {
 protected:
  // Only the two XML parts under "word/" are to change. The folder entry must keep its place, and
  // the control in docProps has a valid tag, so it stays only because of where its part lies.
  std::filesystem::path write_package(const std::string& document) {
    const auto path = dir_ / "шаблон.docx";
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_TRUE(test_package::write(
                    path, {{"[Content_Types].xml", "<Types/>"},
                           {"word/", ""},
                           {"word/document.xml", document},
                           {"word/footer1.xml", "<w:ftr xmlns:w=\"w\">" + sdt(tag("page_note"), "<w:p/>") + "</w:ftr>"},
                           {"docProps/custom.xml", sdt(tag("untouched"), "")}})
                    .ok());
    return path;
  }

  size_t files_in_folder() const {
    // The default-constructed iterator is the end of the listing; subfolders would count as one
    // entry each.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
};

TEST_F(ConvertPackageTest, RewritesInPlaceOnceAndKeepsEntryOrder) {
  const std::string document =
      body("<w:p>" + sdt(tag("client"), kBoldRun) + sdt(tag("client"), kBoldRun) + "</w:p>");
  const auto path = write_package(document);
  auto keys = convert_content_controls(path);
  ASSERT_TRUE(keys.ok()) << keys.error();
  // "client" stands twice in the document but is listed once, and the footer's key is merged into
  // the same sorted list.
  EXPECT_EQ(*keys, (std::vector<std::string>{"client", "page_note"}));
  const auto entries = test_package::read(path);
  // Fatal on purpose: the lines below index up to entry 4.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1].first, "word/");
  EXPECT_EQ(entries[2].second, body("<w:p>" + kPlaceholderRun + kPlaceholderRun + "</w:p>"));
  // The footer's control held an empty paragraph, so there are no run properties to take over and
  // the run has no w:rPr.
  EXPECT_EQ(entries[3].second,
            "<w:ftr xmlns:w=\"w\"><w:p><w:r><w:t xml:space=\"preserve\">{{ page_note }}</w:t></w:r></w:p></w:ftr>");
  EXPECT_EQ(entries[4].second, sdt(tag("untouched"), ""));
  EXPECT_EQ(files_in_folder(), 1u);  // no temporary package left

  // A second run finds nothing to convert and leaves the file alone.
  const auto written = std::filesystem::last_write_time(path);
  const std::string before = zip::read_file(path).value();
  auto again = convert_content_controls(path);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(zip::read_file(path).value(), before);
  // Equal bytes could also come from writing the same package again; the unchanged time speaks
  // against any write.
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST_F(ConvertPackageTest, ErrorsLeaveTheFileAsItWas) {
  const auto not_zip = dir_ / "text.docx";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // conversion opens the file.
  std::ofstream(not_zip) << "plain text";
  auto result = convert_content_controls(not_zip);
  ASSERT_FALSE(result.ok());
  // Only the lead-in is compared, since the rest is the reader's own text.
  EXPECT_TRUE(result.error().message.starts_with("Не удалось прочитать DOCX: ")) << result.error();

  auto missing = convert_content_controls(dir_ / "нет.docx");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().message.starts_with("Не удалось открыть " + (dir_ / "нет.docx").string() + ": "));
  // The one file is text.docx: neither failure left a temporary package or created the missing
  // file.
  EXPECT_EQ(files_in_folder(), 1u);
}

}  // namespace
}  // namespace docx
