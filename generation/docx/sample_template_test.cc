/*
 * Checks the sample template by writing it to a temporary folder and reading the archive back. One
 * test fixes the XML of a single paragraph, one the entries and text of the whole package, and the
 * last how the command chooses its target and words its failures. Sizes, keys and counts are
 * exact, so an edit to the template's constants usually needs a matching edit here.
 */
#include "generation/docx/sample_template.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <stdlib.h>

#include <filesystem>

#include "zip/read_file.h"
#include "base/test_folder.h"
#include "zip/zip_reader.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

using SampleTemplateTest = base::FolderTest;

TEST(SampleParagraph, WrapsOneRunWithOptionalStyle) {
  // An empty text still gives a run with a text element, which is how the sample's blank line is
  // made.
  EXPECT_EQ(paragraph(""), "<w:p><w:r><w:t xml:space=\"preserve\"></w:t></w:r></w:p>");
  EXPECT_EQ(paragraph("A & <B> \"c\" 'd'", "Heading1"),
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">"
            "A &amp; &lt;B&gt; \"c\" 'd'</w:t></w:r></w:p>");
}

TEST_F(SampleTemplateTest, WritesThreeEntriesWithTheSeventeenKeys) {
  // Neither "new" nor "folders" exists yet, so this also covers the creation of nested parents.
  const fs::path path = dir_ / "new" / "folders" / "sample";  // no extension added
  ASSERT_TRUE(create_sample_template(path).ok());
  const std::string bytes = zip::read_file(path).value();
  auto reader = zip::ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok()) << reader.error();
  std::vector<std::string> names, contents;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    names.push_back(reader->entries()[i].name);
    contents.push_back(reader->read(i, reader->open_entry(i).value()).value());
    // Method 8 is Deflate in the ZIP format: each entry must be compressed, not just stored.
    EXPECT_EQ(reader->entries()[i].method, 8);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
  ASSERT_EQ(contents.size(), 3u);
  // The first two parts are constants, so their byte counts reveal any change in them, even one of
  // white space.
  EXPECT_EQ(contents[0].size(), 434u);
  EXPECT_EQ(contents[1].size(), 300u);
  const std::string& doc = contents[2];
  EXPECT_TRUE(doc.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                              "wordprocessingml/2006/main\">\n<w:body><w:p><w:pPr><w:pStyle "
                              "w:val=\"Heading1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">"
                              "ДОГОВОР № {{ contract_number }}</w:t></w:r></w:p><w:p><w:r>"));
  EXPECT_TRUE(doc.ends_with("Сумма: {{ sum }} руб. ({{ sum_words }})</w:t></w:r></w:p><w:sectPr>"
                            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" "
                            "w:right=\"850\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\" "
                            "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body>\n</w:document>"));
  // The paragraph with empty text must be kept as a blank line, not skipped.
  EXPECT_NE(doc.find("<w:p><w:r><w:t xml:space=\"preserve\"></w:t></w:r></w:p>"), std::string::npos);

  std::vector<std::string> keys;
  re2::StringPiece input(doc);
  std::string key;
  RE2 placeholder("\\{\\{ (\\w+) \\}\\}");
  while (RE2::FindAndConsume(&input, placeholder, &key)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "contract_number", "contract_date", "date_russian", "company",
                      "director_title", "director_genitive", "inn", "kpp", "ogrn",
                      "legal_address", "bank", "account", "corr_account", "bik", "director",
                      "sum", "sum_words"}));
  // The closing ">" in the search text keeps "<w:pPr>" from being counted as a paragraph.
  size_t paragraphs = 0;
  for (size_t p = doc.find("<w:p>"); p != std::string::npos; p = doc.find("<w:p>", p + 1)) ++paragraphs;
  EXPECT_EQ(paragraphs, 15u);
}

// USERPROFILE points at the test folder, so the default Documents folder lies inside it and the
// user's real one is left alone.
TEST_F(SampleTemplateTest, CommandChoosesTheTargetAndReportsFailures) {
  ::setenv("USERPROFILE", dir_.c_str(), 1);
  // A missing, an empty and a blank path all lead to the same default file. The second and third
  // rounds also show that an existing file is replaced.
  for (const std::optional<std::string>& blank :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"  "}}) {
    auto written = create_demo_template(blank);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, (dir_ / "Documents" / "demo_template.docx").string());
    EXPECT_TRUE(fs::is_regular_file(*written));
  }
  // Outer spaces and the quotes around the path are removed. The file written here serves again
  // below, as a parent that is not a folder.
  auto quoted = create_demo_template(" \"" + (dir_ / "a.docx").string() + "\" ");
  ASSERT_TRUE(quoted.ok()) << quoted.error();
  EXPECT_EQ(*quoted, (dir_ / "a.docx").string());

  // The target is a folder: creating the file fails with the system's text.
  auto on_folder = create_demo_template(dir_.string());
  // This failure comes from opening the archive, so the text names the path; the folder step
  // further down adds no prefix of its own.
  ASSERT_FALSE(on_folder.ok());
  EXPECT_EQ(on_folder.error(), "Не удалось создать " + dir_.string() + ": это папка, а не файл (Is a directory)");
  // A parent that is a file: creating the folders fails with the system's text alone.
  auto under_file = create_demo_template((dir_ / "a.docx" / "b.docx").string());
  ASSERT_FALSE(under_file.ok());
  EXPECT_EQ(under_file.error(), "часть пути не является папкой (Not a directory)");
  ::unsetenv("USERPROFILE");
}

}  // namespace
}  // namespace demo
