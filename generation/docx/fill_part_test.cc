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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_TRUE(r.warnings.empty());
  }
}

// A text box inside a paragraph, as Word writes it: the drawing and its VML
// fallback copy each hold the box's paragraphs.
std::string text_box(const std::string& inner) {
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wps:wsp><wps:txbx>"
         "<w:txbxContent>" + inner + "</w:txbxContent></wps:txbx></wps:wsp></wp:anchor></w:drawing></mc:Choice>"
         "<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>" + inner +
         "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

TEST(FillPart, FillsNestedParagraphsOnTheirOwn) {
  const ValueMap context = {{"fio", "Петров П. П."}, {"sum", "1 000"}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"split placeholder in a text box, another after it",
       "<w:p>" + run("До ") + text_box("<w:p>" + run("{{ fi") + run("o }}") + "</w:p><w:p>" + run("Б") + "</w:p>") +
           run(" после {{ sum }}") + "</w:p>",
       "<w:p>" + run("До  после 1 000") + text_box("<w:p>" + run("Петров П. П.") + run("") + "</w:p><w:p>" + run("Б") +
           "</w:p>") + run("") + "</w:p>"},
      {"outer paragraph without placeholders keeps its text in place",
       "<w:p>" + run("До") + text_box("<w:p>" + run("{{sum}}") + "</w:p>") + run("после") + "</w:p>",
       "<w:p>" + run("До") + text_box("<w:p>" + run("1 000") + "</w:p>") + run("после") + "</w:p>"},
      {"a text box in a text box",
       "<w:p>" + text_box("<w:p>" + run("{{ sum }}") + text_box("<w:p>" + run("{{ fio }}") + "</w:p>") + "</w:p>") +
           "</w:p>",
       "<w:p>" + text_box("<w:p>" + run("1 000") + text_box("<w:p>" + run("Петров П. П.") + "</w:p>") + "</w:p>") +
           "</w:p>"},
      {"a paragraph never closed is not filled, the ones inside it are",
       "<w:p>" + run("{{ sum }}") + "<w:p>" + run("{{ fio }}") + "</w:p>",
       "<w:p>" + run("{{ sum }}") + "<w:p>" + run("Петров П. П.") + "</w:p>"},
      {"a stray closing tag and an empty paragraph change nothing",
       "</w:p><w:p/><w:p>" + run("{{ fi") + run("o }}") + "</w:p></w:p>",
       "</w:p><w:p/><w:p>" + run("Петров П. П.") + run("") + "</w:p></w:p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_TRUE(r.warnings.empty());
  }
}

std::string field_char(const char* type) {
  return std::string("<w:r><w:fldChar w:fldCharType=\"") + type + "\"/></w:r>";
}

// A complex field as Word writes it: instruction, then the shown result.
std::string complex_field(const char* instruction, const std::string& result) {
  return field_char("begin") + "<w:r><w:instrText xml:space=\"preserve\"> " + instruction +
         " </w:instrText></w:r>" + field_char("separate") + result + field_char("end");
}

std::string simple_field(const std::string& result) {
  return "<w:fldSimple w:instr=\" PAGE \">" + result + "</w:fldSimple>";
}

TEST(FillPart, LeavesFieldResultsInTheirRuns) {
  const ValueMap context = {{"x", "X"}, {"y", "Y"}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
    size_t warnings;
  };
  const Case cases[] = {
      {"complex field after a split placeholder",
       "<w:p>" + run("Стр. {{ ") + run("x }} ") + complex_field("PAGE", run("1")) + "</w:p>",
       "<w:p>" + run("Стр. X ") + run("") + complex_field("PAGE", run("1")) + "</w:p>", 0},
      {"simple field, text on both sides filled apart",
       "<w:p>" + run("{{ x }}") + run(" стр. ") + simple_field(run("1")) + run(" из {{ y }}") + "</w:p>",
       "<w:p>" + run("X стр. ") + run("") + simple_field(run("1")) + run(" из Y") + "</w:p>", 0},
      {"field before the placeholder, nested field and a second field",
       "<w:p>" + complex_field("IF", complex_field("PAGE", run("2")) + run(" {{ x }}")) + run(" из ") +
           complex_field("NUMPAGES", run("5")) + run(", {{ y") + run(" }}") + "</w:p>",
       "<w:p>" + complex_field("IF", complex_field("PAGE", run("2")) + run(" {{ x }}")) + run(" из ") +
           complex_field("NUMPAGES", run("5")) + run(", Y") + run("") + "</w:p>", 0},
      {"a field across paragraphs keeps the result of both",
       "<w:p>" + run("{{ x }}") + field_char("begin") + field_char("separate") + run("{{ y }}") + "</w:p><w:p>" +
           run("{{ y }}") + field_char("end") + run("{{ x }}") + "</w:p>",
       "<w:p>" + run("X") + field_char("begin") + field_char("separate") + run("{{ y }}") + "</w:p><w:p>" +
           run("{{ y }}") + field_char("end") + run("X") + "</w:p>", 0},
      {"a stray end, a field never ended and an empty simple field hold nothing",
       "<w:p>" + run("{{ x") + field_char("end") + field_char("begin") + "<w:fldSimple w:instr=\"DATE\"/>" +
           run(" }}") + "</w:p>",
       "<w:p>" + run("X") + field_char("end") + field_char("begin") + "<w:fldSimple w:instr=\"DATE\"/>" +
           run("") + "</w:p>", 0},
      {"a missing value beside a field still warns",
       "<w:p>" + simple_field(run("{{ none }}")) + run("{{ none }}") + "</w:p>",
       "<w:p>" + simple_field(run("{{ none }}")) + run("") + "</w:p>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.warnings.size(), c.warnings);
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
