#include "generation/docx/fill_part.h"

#include <gtest/gtest.h>

#include "generation/docx/content_controls.h"
#include "generation/docx/xml_tree.h"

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
       "<w:p>" + run("До ") + text_box("<w:p>" + run("Петров П. П.") + run("") + "</w:p><w:p>" + run("Б") +
           "</w:p>") + run(" после 1 000") + "</w:p>"},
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
       "<w:p>" + run("{{ x }}") + field_char("end") + field_char("begin") + "<w:fldSimple w:instr=\"DATE\"/>" +
           run(" {{ y }}") + "</w:p>",
       "<w:p>" + run("X") + field_char("end") + field_char("begin") + "<w:fldSimple w:instr=\"DATE\"/>" +
           run(" Y") + "</w:p>", 0},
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

// The text a reader sees in a part, in order: the text elements' text with
// the five entities decoded, "⇥" for a tab, "↵" for a line break, "▣" for a
// drawing, "※" for a symbol or note mark, "¶" for a paragraph's end; field
// instructions and paragraph properties are not shown.
std::string shown(std::string_view part) {
  auto starts = [&](size_t pos, std::string_view name) {
    return part.compare(pos, name.size(), name) == 0 && pos + name.size() < part.size() &&
           (part[pos + name.size()] == '>' || part[pos + name.size()] == '/' || part[pos + name.size()] == ' ');
  };
  std::string out;
  for (size_t pos = part.find('<'); pos != std::string_view::npos; pos = part.find('<', pos + 1)) {
    if (starts(pos, "<w:t")) {
      const size_t gt = part.find('>', pos);
      if (part[gt - 1] == '/') continue;
      const size_t close = part.find("</w:t>", gt);
      std::string_view text = part.substr(gt + 1, close - gt - 1);
      for (size_t i = 0; i < text.size(); ++i) {
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool decoded = false;
        for (const auto& [entity, c] : kEntities) {
          if (text.substr(i).starts_with(entity)) {
            out += c;
            i += entity.size() - 1;
            decoded = true;
            break;
          }
        }
        if (!decoded) out += text[i];
      }
      pos = close;
    } else if (starts(pos, "<w:tab") || starts(pos, "<w:ptab")) {
      out += "⇥";
    } else if (starts(pos, "<w:br") || starts(pos, "<w:cr")) {
      out += "↵";
    } else if (starts(pos, "<w:drawing")) {
      out += "▣";
      pos = part.find("</w:drawing>", pos);
    } else if (starts(pos, "<w:sym") || starts(pos, "<w:footnoteReference")) {
      out += "※";
    } else if (starts(pos, "<w:instrText")) {
      pos = part.find("</w:instrText>", pos);
    } else if (starts(pos, "<w:pPr")) {
      pos = part.find("</w:pPr>", pos);  // tab stops are no tabs
    } else if (starts(pos, "</w:p")) {
      out += "¶";
    }
  }
  return out;
}

// Runs and marks written from a compact picture of a paragraph: "⇥" a tab
// run, "↵" a break run, "▣" a drawing run, "※" a symbol run, "|" the start
// of a new run; everything else is text.
std::string paragraph(std::string_view picture) {
  std::string p = "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9355\"/></w:tabs></w:pPr>";
  std::string text;
  auto flush = [&] {
    if (!text.empty()) p += "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    text.clear();
  };
  for (size_t i = 0; i < picture.size();) {
    static constexpr std::pair<std::string_view, std::string_view> kMarks[] = {
        {"⇥", "<w:r><w:tab/></w:r>"},
        {"↵", "<w:r><w:br/></w:r>"},
        {"▣", "<w:r><w:drawing><wp:inline><wp:docPr id=\"1\" descr=\"{{ who }}\"/></wp:inline></w:drawing></w:r>"},
        {"※", "<w:r><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>"},
        {"|", ""},
    };
    bool mark = false;
    for (const auto& [sign, markup] : kMarks) {
      if (picture.substr(i).starts_with(sign)) {
        flush();
        p += markup;
        i += sign.size();
        mark = true;
        break;
      }
    }
    if (!mark) text += picture[i++];
  }
  flush();
  return p + "</w:p>";
}

TEST(FillPart, TextKeepsItsPlaceAroundMarks) {
  const ValueMap context = {{"date", "15 марта 2026 г."}, {"number", "17/Б"}, {"who", "Петров П. П."}};
  struct Case {
    const char* what;
    std::string in;
    std::string shown;
    size_t warnings = 0;
  };
  const Case cases[] = {
      {"city and date parted by two tabs", paragraph("г. Москва⇥⇥{{ date }}"), "г. Москва⇥⇥15 марта 2026 г.¶"},
      {"tabs between placeholders", paragraph("Договор №⇥{{ number }} от⇥{{ date }}"),
       "Договор №⇥17/Б от⇥15 марта 2026 г.¶"},
      {"a line break after the placeholder", paragraph("Исполнитель: {{ who }}↵Подпись"),
       "Исполнитель: Петров П. П.↵Подпись¶"},
      {"tabs before, a tab after", paragraph("⇥{{ number }}⇥конец"), "⇥17/Б⇥конец¶"},
      {"a placeholder split over runs next to a tab", paragraph("№⇥{{ num|ber }}|,⇥{{ da|te }}"),
       "№⇥17/Б,⇥15 марта 2026 г.¶"},
      {"a placeholder that spans a tab stays", paragraph("{{ num⇥ber }} {{ date }}"),
       "{{ num⇥ber }} 15 марта 2026 г.¶"},
      {"a drawing and a symbol", paragraph("{{ who }}▣ и ※{{ number }}"), "Петров П. П.▣ и ※17/Б¶"},
      {"a tab and text in one run",
       "<w:p><w:r><w:t>г. Москва</w:t><w:tab/><w:tab/><w:t>{{ da</w:t></w:r><w:r><w:t>te }}</w:t></w:r></w:p>",
       "г. Москва⇥⇥15 марта 2026 г.¶"},
      {"markup that shows nothing keeps a piece whole",
       "<w:p><w:r><w:t>{{ da</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"a\"/><w:proofErr w:type=\"spellStart\"/>"
       "<w:r><w:rPr><w:i/></w:rPr><w:t>te }}</w:t><w:lastRenderedPageBreak/></w:r><w:bookmarkEnd w:id=\"0\"/>"
       "<w:ins w:id=\"1\"><w:r><w:t>.</w:t></w:r></w:ins><w:r><w:cr/><w:t>{{ who }}</w:t></w:r></w:p>",
       "15 марта 2026 г..↵Петров П. П.¶"},
      {"a field result between placeholders",
       "<w:p>" + run("{{ number }} ") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE"
       "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run("3") +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + run(" {{ date }}") + "</w:p>",
       "17/Б 3 15 марта 2026 г.¶"},
      {"a note reference and a missing value",
       "<w:p>" + run("{{ who }}") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + run("{{ none }}") +
           "<w:r><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/></w:r>" + run("x") + "</w:p>",
       "Петров П. П.※⇥x¶", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(shown(r.text), c.shown) << r.text;
    EXPECT_EQ(r.warnings.size(), c.warnings);
    EXPECT_TRUE(XmlTree::parse(r.text)) << r.text;
  }
}

TEST(FillPart, ValueLinesAndTabsBecomeRunMarks) {
  struct Case {
    const char* what;
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"one line break", "ул. Ленина, 1\nкв. 5", "Адрес: ул. Ленина, 1↵кв. 5."},
      {"two line breaks, CR LF and a lone CR", "а\r\nб\rв", "Адрес: а↵б↵в."},
      {"a trailing line break", "ул. Ленина, 1\n", "Адрес: ул. Ленина, 1↵."},
      {"a leading one and a tab", "\n1\t<2>", "Адрес: ↵1⇥<2>."},
  };
  const std::string bold = "<w:r><w:rPr><w:b/></w:rPr><w:t>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string part = "<w:p>" + bold + "Адрес: {{ add</w:t></w:r>" + run("ress }}.") + "</w:p>";
    const RenderedText r = fill_part(part, {{"address", c.value}});
    EXPECT_EQ(shown(r.text), c.shown + "¶") << r.text;
    EXPECT_TRUE(XmlTree::parse(r.text)) << r.text;
    // The marks stand in the run of the first text element, so they take its
    // formatting; the second run is emptied.
    EXPECT_TRUE(r.text.starts_with("<w:p>" + bold + "Адрес: ")) << r.text;
    EXPECT_TRUE(r.text.ends_with("</w:t></w:r>" + run("") + "</w:p>")) << r.text;
    EXPECT_EQ(r.text.find("</w:r>"), r.text.size() - run("").size() - 12) << r.text;
  }
  // A value in a part without paragraphs stays character data.
  EXPECT_EQ(fill_part("<w:settings a=\"{{ x }}\"/>", {{"x", "1\n2"}}).text, "<w:settings a=\"1\n2\"/>");
}

TEST(FillPart, ConvertedControlTakesAValueOnSeveralLines) {
  const std::string part =
      "<w:document><w:body><w:tbl><w:tr><w:tc><w:sdt><w:sdtPr><w:tag w:val=\"address\"/></w:sdtPr>"
      "<w:sdtContent><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Адрес</w:t></w:r></w:p></w:sdtContent></w:sdt>"
      "</w:tc></w:tr></w:tbl></w:body></w:document>";
  const ConvertedPart converted = convert_part_controls(part);
  ASSERT_EQ(converted.keys, std::vector<std::string>{"address"});
  const RenderedText r = fill_part(converted.text, {{"address", "ул. Ленина, 1\nкв. 5"}});
  EXPECT_EQ(shown(r.text), "ул. Ленина, 1↵кв. 5¶");
  EXPECT_NE(r.text.find("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">ул. Ленина, 1</w:t><w:br/>"
                        "<w:t xml:space=\"preserve\">кв. 5</w:t></w:r>"),
            std::string::npos)
      << r.text;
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
