/*
 * Checks the scan at two levels: the keys of one part given as a string, with their order and
 * repeats, and the sorted set gathered from a package written to a temporary folder. The table
 * pins down which text offers a key and which does not; the file tests cover the choice of parts,
 * the merging and the error texts.
 */
#include "generation/scan/scan_placeholders.h"

#include <gtest/gtest.h>

#include "base/test_folder.h"
#include "generation/testing/package.h"

namespace docx {
namespace {

using test_package::document;
using test_package::paragraph;

// The scan offers exactly the keys that generation fills.
TEST(PartKeysTest, ListsTheKeysTheFillerFills) {
  struct Case {
    std::string name;
    std::string part;
    std::vector<std::string> keys;
  };
  // Opens a field and stops after its separator, so a case that uses it must add the shown result
  // and the closing "end" mark itself.
  const std::string instruction =
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>HYPERLINK \"{{ url }}\"</w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  const std::vector<Case> cases = {
      {"runs of a paragraph are joined", paragraph({"{{ contr", "act_number }}"}) + paragraph({"{{ a }}"}),
       {"contract_number", "a"}},
      {"self-closing text element holds no text", "<w:p><w:r><w:t/><w:t>{{b}}</w:t></w:r></w:p>", {"b"}},
      {"a placeholder across a tab or a field character is not offered",
       "<w:p><w:r><w:t>{{ su</w:t><w:tab/><w:t>m }} {{ c }}</w:t></w:r></w:p>" + paragraph({"{{ d"}) +
           "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:t>e }}</w:t></w:r></w:p>",
       {"c"}},
      {"a field's shown result is, its instruction is not",
       "<w:p>" + instruction + "<w:r><w:t>{{ name }}</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
       "<w:fldSimple w:instr=\" REF {{ ref }} \"><w:r><w:t>{{ shown }}</w:t></w:r></w:fldSimple></w:p>",
       {"name", "shown"}},
      {"text inside an equation is not",
       "<w:p><m:oMath><m:r><m:t>{{ x }}</m:t></m:r></m:oMath><w:r><w:t>{{ y }}</w:t></w:r></w:p>", {"y"}},
      {"character references are decoded", paragraph({"{{ Ф.И.О. &amp; д", "олжность&#x20;}} {{&lt;a&gt;}}"}),
       {"Ф.И.О. & должность", "<a>"}},
      {"no paragraph: the whole part", "<w:settings a=\"{{ x }}\" b=\"{{ &amp; }}\"/>", {"x", "&"}},
      {"paragraphs without text: the whole part",
       "<w:hdr><w:p><w:r><w:drawing descr=\"{{ photo1 }}\"/></w:r></w:p></w:hdr>", {"photo1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole lists are compared, so a wrong order or an extra repeat fails as well as a missing
    // key.
    EXPECT_EQ(part_keys(c.part), c.keys);
  }
}

using ScanPlaceholdersTest = base::FolderTest;

// "client" comes from the body, split over two runs, and again from the header, yet is expected
// once. The entries in docProps and customXml and the .rels file hold placeholders that must not
// appear.
TEST_F(ScanPlaceholdersTest, ListsEveryKeyOnceSortedByBytes) {
  const auto path = dir_ / "t.docx";
  ASSERT_TRUE(test_package::write(
                  path,
                  {{"word/", ""},
                   {"word/document.xml",
                    document(paragraph({"{{ cli", "ent }} {{Client}} {{ two words }}"}) +
                             paragraph({"{{\u00a0ключ\u00a0}} {{1st}} {{ }}"}))},
                   {"word/header1.xml", "<w:hdr>" + paragraph({"{{ client }}"}) + "</w:hdr>"},
                   {"word/footer1.xml", "<w:ftr><w:p><w:r><w:pict alt=\"{{ footer_pic }}\"/></w:r></w:p></w:ftr>"},
                   {"word/settings.xml", "<w:settings v=\"{{ from_settings }}\"/>"},
                   {"docProps/core.xml", "{{ not_word }}"},
                   {"customXml/item1.xml", "{{ not_word }}"},
                   {"word/_rels/document.xml.rels", "{{ not_xml }}"}})
                  .ok());
  auto keys = scan_placeholders(path);
  ASSERT_TRUE(keys.ok()) << keys.error();
  // In byte order the empty key comes first, then digits, capitals, small Latin letters and
  // Cyrillic, so "Client" stands before "client". The no-break spaces around "ключ" are trimmed.
  EXPECT_EQ(std::vector<std::string>(keys->begin(), keys->end()),
            (std::vector<std::string>{"", "1st", "Client", "client", "footer_pic", "from_settings",
                                      "two words", "ключ"}));
}

TEST_F(ScanPlaceholdersTest, Errors) {
  const auto bad_utf8 = dir_ / "bad.docx";
  // The byte 0xFF cannot occur in UTF-8. The part has no "{" either, so this also shows that the
  // encoding is checked before parts without a brace are passed over.
  ASSERT_TRUE(test_package::write(bad_utf8, {{"word/document.xml", "<w:p>\xff</w:p>"}}).ok());
  auto result = scan_placeholders(bad_utf8);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().message.starts_with("Ошибка чтения XML: ")) << result.error();

  // Here the failure comes from reading the package, and its message is passed on without the XML
  // lead-in.
  auto missing = scan_placeholders(dir_ / "none.docx");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().message.starts_with("Не удалось открыть ")) << missing.error();
}

}  // namespace
}  // namespace docx
