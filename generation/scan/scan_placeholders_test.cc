#include "generation/scan/scan_placeholders.h"

#include <gtest/gtest.h>

#include "base/test_folder.h"
#include "generation/testing/package.h"

namespace docx {
namespace {

using test_package::document;
using test_package::paragraph;

TEST(PartTextsTest, JoinsRunsPerParagraphOrTakesTheWholePart) {
  struct Case {
    std::string name;
    std::string part;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"runs of a paragraph are joined", paragraph({"{{ contr", "act_number }}"}),
       {"{{ contract_number }}"}},
      {"paragraphs without text are left out", "<w:p/><w:p></w:p>" + paragraph({"a"}), {"a"}},
      {"self-closing text element holds no text", "<w:p><w:r><w:t/><w:t>b</w:t></w:r></w:p>", {"b"}},
      {"no paragraph: the whole part", "<w:settings a=\"{{ x }}\"/>", {"<w:settings a=\"{{ x }}\"/>"}},
      {"paragraphs without text: the whole part",
       "<w:hdr><w:p><w:r><w:drawing descr=\"{{ photo1 }}\"/></w:r></w:p></w:hdr>",
       {"<w:hdr><w:p><w:r><w:drawing descr=\"{{ photo1 }}\"/></w:r></w:p></w:hdr>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(part_texts(c.part), c.texts);
  }
}

using ScanPlaceholdersTest = base::FolderTest;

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
  EXPECT_EQ(std::vector<std::string>(keys->begin(), keys->end()),
            (std::vector<std::string>{"", "1st", "Client", "client", "footer_pic", "from_settings",
                                      "two words", "ключ"}));
}

TEST_F(ScanPlaceholdersTest, Errors) {
  const auto bad_utf8 = dir_ / "bad.docx";
  ASSERT_TRUE(test_package::write(bad_utf8, {{"word/document.xml", "<w:p>\xff</w:p>"}}).ok());
  auto result = scan_placeholders(bad_utf8);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().message.starts_with("Ошибка чтения XML: ")) << result.error();

  auto missing = scan_placeholders(dir_ / "none.docx");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().message.starts_with("Не удалось открыть ")) << missing.error();
}

}  // namespace
}  // namespace docx
