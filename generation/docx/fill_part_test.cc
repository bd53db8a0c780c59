#include "generation/docx/fill_part.h"

#include <gtest/gtest.h>

namespace docx {
namespace {

std::string run(const char* text) { return std::string("<w:r><w:t>") + text + "</w:t></w:r>"; }

TEST(FillPart, FillsParagraphsAcrossRuns) {
  const ValueMap context = {{"contract_number", "77"}, {"sum", "1 000"}, {"sum_words", "одна тысяча"}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const std::string bold = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">";
  const Case cases[] = {
      {"split over two runs",
       "<w:p>" + run("№ {{ contract_") + run("number }}") + "</w:p>",
       "<w:p>" + run("№ 77") + run("") + "</w:p>"},
      {"split over three runs, first tag kept as it stood",
       "<w:p w:rsidR=\"1\">" + bold + "{{</w:t></w:r>" + run(" contract_num") + run("ber }}.") + "</w:p>",
       "<w:p w:rsidR=\"1\">" + bold + "77.</w:t></w:r>" + run("") + run("") + "</w:p>"},
      {"two placeholders over five runs",
       "<w:p>" + run("Сумма: {{ s") + run("um }} руб. (") + run("{{ sum_") + run("words }}") + run(")") +
           "</w:p>",
       "<w:p>" + run("Сумма: 1 000 руб. (одна тысяча)") + run("") + run("") + run("") + run("") + "</w:p>"},
      {"spaces without xml:space",
       "<w:p>" + run("{{sum}}") + run(" ") + "</w:p>",
       "<w:p>" + run("1 000 ") + run("") + "</w:p>"},
      {"empty w:t elements are left alone",
       "<w:p><w:r><w:t/></w:r>" + run("{{ sum") + "<w:r><w:t /></w:r>" + run(" }}") + "</w:p>",
       "<w:p><w:r><w:t/></w:r>" + run("1 000") + "<w:r><w:t /></w:r>" + run("") + "</w:p>"},
      {"tabs, tables and properties are not paragraphs or text",
       "<w:p><w:pPr><w:pStyle w:val=\"a\"/></w:pPr><w:r><w:tab/>" + run("{{ sum }}").substr(5) +
           "<w:proofErr w:type=\"x\"/></w:p>",
       "<w:p><w:pPr><w:pStyle w:val=\"a\"/></w:pPr><w:r><w:tab/>" + run("1 000").substr(5) +
           "<w:proofErr w:type=\"x\"/></w:p>"},
      {"placeholders outside text elements stay",
       "<w:p><wp:docPr descr=\"{{ sum }}\"/>" + run("x") + "</w:p>{{ sum }}",
       "<w:p><wp:docPr descr=\"{{ sum }}\"/>" + run("x") + "</w:p>{{ sum }}"},
      {"text box: the span ends at its first closing tag",
       "<w:p>" + run("A {{ sum }}") + "<w:txbxContent><w:p>" + run("B") + "</w:p><w:p>" +
           run("{{ sum }}") + "</w:p></w:txbxContent>" + run("{{ sum }}") + "</w:p>",
       "<w:p>" + run("A 1 000B") + "<w:txbxContent><w:p>" + run("") + "</w:p><w:p>" + run("1 000") +
           "</w:p></w:txbxContent>" + run("{{ sum }}") + "</w:p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_TRUE(r.warnings.empty());
  }
}

TEST(FillPart, LeavesUnchangedParagraphsByteForByte) {
  const ValueMap context = {{"same", "{{ same }}"}};
  const std::string part =
      "<?xml version=\"1.0\"?><w:document><w:body>"
      "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>Без </w:t></w:r><w:r><w:t xml:space=\"preserve\">полей</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>{{ sa</w:t></w:r><w:r><w:t>me }}</w:t></w:r></w:p>"
      "<w:p/><w:p><w:pPr/></w:p></w:body></w:document>";
  const RenderedText r = fill_part(part, context);
  EXPECT_EQ(r.text, part);
  EXPECT_TRUE(r.warnings.empty());
}

TEST(FillPart, WarnsPerMissingOccurrenceInDocumentOrder) {
  const std::string part = "<w:p>" + run("{{ a }}") + "</w:p><w:p>" + run("{{ b }}{{ a }}") + "</w:p>";
  const RenderedText r = fill_part(part, {});
  EXPECT_EQ(r.text, "<w:p>" + run("") + "</w:p><w:p>" + run("") + "</w:p>");
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"Нет значения для поля «a».",
                                                  "Нет значения для поля «b».",
                                                  "Нет значения для поля «a»."}));
}

TEST(FillPart, FillsAPartWithoutParagraphsAsWholeText) {
  const std::string settings =
      "<w:settings><w:docVar w:name=\"v\" w:val=\"{{ who }}\"/>{{ none }}</w:settings>";
  const RenderedText r = fill_part(settings, {{"who", "\"Рога & копыта\""}});
  EXPECT_EQ(r.text,
            "<w:settings><w:docVar w:name=\"v\" w:val=\"&quot;Рога &amp; копыта&quot;\"/></w:settings>");
  EXPECT_EQ(r.warnings, std::vector<std::string>{"Нет значения для поля «none»."});
}

}  // namespace
}  // namespace docx
