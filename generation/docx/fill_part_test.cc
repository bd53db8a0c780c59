/*
 * Checks fill_part in two ways: by comparing whole markup strings before and after filling, and by
 * reading the filled markup back as a reader would see it. Small builders assemble runs, fields,
 * text boxes and whole paragraphs as markup text. Two independent readers turn markup back into
 * something comparable: a flat string with one sign per mark, or a list of characters that each
 * carry their run's formatting and enclosing elements. The tests are table driven, and a trace
 * with the case's description names the row that failed. No state is shared between tests, so they
 * can run in any order.
 */
#include "generation/docx/fill_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "base/html_entities.h"
#include "generation/docx/content_controls.h"
#include "generation/docx/xml_tree.h"

namespace docx {
namespace {

// The text goes in as it is, so a caller must write & and < already escaped. There is no xml:space
// attribute, which makes spaces at the edges of the text invisible in Word; cases that expect the
// attribute after filling build their output with another helper.
std::string run(const char* text) { return std::string("<w:r><w:t>") + text + "</w:t></w:r>"; }

// Compares complete markup, so a lost attribute or a dropped empty run fails as surely as a wrong
// value. A run whose text is used up is expected to remain as an empty text element.
TEST(FillPart, FillsParagraphsAcrossRuns) {
  // The key with an empty value is present in the map, so it fills as nothing without a warning; a
  // key absent from the map would give one.
  const ValueMap context = {
      {"contract_number", "77"}, {"sum", "1 000"}, {"sum_words", "одна тысяча"}, {"empty", ""}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // An unfinished fragment: it stops inside the open text element, so each use has to add the text
  // and the closing tags itself.
  const std::string bold = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">";
  // Same run as the plain helper's, but with the attribute that fill_part adds when a space that
  // used to stand inside a text ends up at its edge.
  auto preserved = [](const char* text) {
    return std::string("<w:r><w:t xml:space=\"preserve\">") + text + "</w:t></w:r>";
  };
  // In "Сумма: {{ s" + "um }} руб. (" the value lands in the first run and the second is left with
  // " руб. (", whose space was inside the text before and now begins it, so xml:space is expected.
  // In " {{ sum }} " the outer spaces stood at the edges from the start and Word was not showing
  // them; adding the attribute there would make them appear, so the expected output has none.
  const Case cases[] = {
      {"split over two runs",
       "<w:p>" + run("№ {{ contract_") + run("number }}") + "</w:p>",
       "<w:p>" + run("№ 77") + run("") + "</w:p>"},
      {"split over three runs, first tag kept as it stood",
       "<w:p w:rsidR=\"1\">" + bold + "{{</w:t></w:r>" + run(" contract_num") + run("ber }}.") + "</w:p>",
       "<w:p w:rsidR=\"1\">" + bold + "77</w:t></w:r>" + run("") + run(".") + "</w:p>"},
      {"two placeholders over five runs",
       "<w:p>" + run("Сумма: {{ s") + run("um }} руб. (") + run("{{ sum_") + run("words }}") + run(")") +
           "</w:p>",
       "<w:p>" + run("Сумма: 1 000") + preserved(" руб. (") + run("одна тысяча") + run("") + run(")") + "</w:p>"},
      {"edge spaces of a shortened text are kept",
       "<w:p>" + run("{{empty}} далее") + run("до {{ empty }}") + run("{{empty}}") + "</w:p>",
       "<w:p>" + preserved(" далее") + preserved("до ") + run("") + "</w:p>"},
      {"xml:space of another value is set to preserve",
       "<w:p><w:r><w:t xml:space='default' w:x=\"1\">{{ empty }} далее</w:t></w:r></w:p>",
       "<w:p><w:r><w:t xml:space='preserve' w:x=\"1\"> далее</w:t></w:r></w:p>"},
      {"spaces that were never shown stay unseen",
       "<w:p>" + run(" {{ sum }} ") + run("{{ su") + run("m }} ") + "</w:p>",
       "<w:p>" + run(" 1 000 ") + run("1 000") + run(" ") + "</w:p>"},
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
  // The warnings are checked as well, because each key used in these rows has an entry in the map,
  // even the one with an empty value.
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
  // The inner markup is written twice, once for the drawing and once for the fallback, so a
  // placeholder in a box must be filled in both copies. With one box inside another the innermost
  // text appears four times.
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wps:wsp><wps:txbx>"
         "<w:txbxContent>" + inner + "</w:txbxContent></wps:txbx></wps:wsp></wp:anchor></w:drawing></mc:Choice>"
         "<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>" + inner +
         "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

// Outer and nested paragraphs each hold text here, so joining texts across the boundary would show
// up as a value or a word in the wrong place.
TEST(FillPart, FillsNestedParagraphsOnTheirOwn) {
  const ValueMap context = {{"fio", "Петров П. П."}, {"sum", "1 000"}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // In the row with the unclosed paragraph there are two start tags and one end tag. The end tag
  // belongs to the inner paragraph, so {{ fio }} is filled while {{ sum }} in the outer one keeps
  // its bytes, and that gives no warning either. The row with the stray end tag checks that an
  // extra "</w:p>" before or after does not upset the pairing of the others.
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

// The type is begin, separate or end. Each character sits in a run of its own, so tests can place
// them freely, even in different paragraphs or without a partner.
std::string field_char(const char* type) {
  return std::string("<w:r><w:fldChar w:fldCharType=\"") + type + "\"/></w:r>";
}

// A complex field as Word writes it: instruction, then the shown result.
std::string complex_field(const char* instruction, const std::string& result) {
  // The order matters: text between begin and separate is the instruction and must stay, text
  // between separate and end is the result and may be filled. The result is passed as markup, so
  // it can itself be a complex field, which is how nesting is tested.
  return field_char("begin") + "<w:r><w:instrText xml:space=\"preserve\"> " + instruction +
         " </w:instrText></w:r>" + field_char("separate") + result + field_char("end");
}

// Here the instruction is an attribute, and the element's content is the shown result.
std::string simple_field(const std::string& result) {
  return "<w:fldSimple w:instr=\" PAGE \">" + result + "</w:fldSimple>";
}

// Each row mixes text that must be filled with text that must not, so neither filling everything
// nor skipping whole fields can pass.
TEST(FillPart, FillsFieldResultsAndLeavesInstructions) {
  const ValueMap context = {{"x", "X"}, {"y", "Y"}};
  struct Case {
    const char* what;
    std::string in;
    std::string out;
    // Only the count is compared; the wording of warnings is checked in a separate test.
    size_t warnings;
  };
  // In the nested row, " {{ x }}" follows the inner field's end but is still in the outer field's
  // result, so it is filled: closing the inner field must restore the outer one's state. The
  // hyperlink row expects two warnings, one for {{ x }} in the complex field's instruction and one
  // for {{ y }} in the w:instr attribute. In the rows that cross paragraphs the second paragraph
  // starts or continues inside a field, so the field state has to be carried over, even from a
  // paragraph that has no placeholders.
  const Case cases[] = {
      {"complex field after a split placeholder",
       "<w:p>" + run("Стр. {{ ") + run("x }} ") + complex_field("PAGE", run("1")) + "</w:p>",
       "<w:p>" + run("Стр. X") + run(" ") + complex_field("PAGE", run("1")) + "</w:p>", 0},
      {"simple field between placeholders",
       "<w:p>" + run("{{ x }}") + run(" стр. ") + simple_field(run("1")) + run(" из {{ y }}") + "</w:p>",
       "<w:p>" + run("X") + run(" стр. ") + simple_field(run("1")) + run(" из Y") + "</w:p>", 0},
      {"results of nested fields and of a second field",
       "<w:p>" + complex_field("IF", complex_field("PAGE", run("{{ y }}")) + run(" {{ x }}")) + run(" из ") +
           complex_field("NUMPAGES", run("{{ y }}")) + run(", {{ y") + run(" }}") + "</w:p>",
       "<w:p>" + complex_field("IF", complex_field("PAGE", run("Y")) + run(" X")) + run(" из ") +
           complex_field("NUMPAGES", run("Y")) + run(", Y") + run("") + "</w:p>", 0},
      {"a hyperlink field: its text filled, its address left with a warning",
       "<w:p>" + complex_field("HYPERLINK \"{{ x }}\"", run("{{ x }}")) +
           "<w:fldSimple w:instr=\" REF {{ y }} \\h \">" + run("{{ y }}") + "</w:fldSimple></w:p>",
       "<w:p>" + complex_field("HYPERLINK \"{{ x }}\"", run("X")) + "<w:fldSimple w:instr=\" REF {{ y }} \\h \">" +
           run("Y") + "</w:fldSimple></w:p>", 2},
      {"a field across paragraphs: results filled, its instruction left",
       "<w:p>" + run("{{ x }}") + field_char("begin") + run("{{ x }}") + "</w:p><w:p>" + field_char("separate") +
           run("{{ y }}") + field_char("end") + run("{{ x }}") + "</w:p>",
       "<w:p>" + run("X") + field_char("begin") + run("{{ x }}") + "</w:p><w:p>" + field_char("separate") +
           run("Y") + field_char("end") + run("X") + "</w:p>", 1},
      {"a field begun in a paragraph without placeholders",
       "<w:p>" + run("Текст") + field_char("begin") + "</w:p><w:p>" + run("{{ x }}") + field_char("separate") +
           run("{{ y }}") + field_char("end") + "</w:p>",
       "<w:p>" + run("Текст") + field_char("begin") + "</w:p><w:p>" + run("{{ x }}") + field_char("separate") +
           run("Y") + field_char("end") + "</w:p>", 1},
      {"a comment holding a paragraph's end tag, a text box, then placeholders",
       "<w:p><!-- </w:p> -->" + run("а {{ y }}") + "</w:p><w:p>" + run("б") + "<w:p>" + run("в") + "</w:p>" +
           run("{{ x }}") + "</w:p><w:p>" + run("{{ y }}") + "</w:p>",
       "<w:p><!-- </w:p> -->" + run("а Y") + "</w:p><w:p>" + run("б") + "<w:p>" + run("в") + "</w:p>" +
           run("X") + "</w:p><w:p>" + run("Y") + "</w:p>", 0},
      {"after a stray end text is shown, after a begin never separated it is an instruction",
       "<w:p>" + field_char("end") + run("{{ x }}") + "<w:fldSimple w:instr=\"DATE\"/>" + field_char("begin") +
           run(" {{ y }}") + "</w:p>",
       "<w:p>" + field_char("end") + run("X") + "<w:fldSimple w:instr=\"DATE\"/>" + field_char("begin") +
           run(" {{ y }}") + "</w:p>", 1},
  };
  // A placeholder left in an instruction shows up twice in the checks, as unchanged text and as
  // one warning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.warnings.size(), c.warnings);
  }
}

// A placeholder that generation leaves as written is named in a warning.
TEST(FillPart, WarnsOfPlaceholdersLeftAsWritten) {
  // The key "sum" has a value on purpose: its warnings must come from where the placeholder
  // stands, not from a missing value. The other key contains a bare &, which can match only after
  // the reference &amp; in the markup is decoded.
  const ValueMap context = {{"sum", "1 000"}, {"Ф.И.О. & должность", "Петров, директор"}};
  // The expected wording is spelled out here instead of being taken from the code under test, so a
  // change of the message text has to be repeated in this test.
  const std::string across = "плейсхолдер разделён табуляцией, разрывом или другим элементом.";
  const std::string instruction = "плейсхолдер стоит в коде поля Word.";
  struct Case {
    const char* what;
    std::string in;
    // Compared as a whole list, so the order of the warnings is part of what is tested.
    std::vector<std::string> warnings;
  };
  // The instruction row expects the warning for {{ sum }} first, because the w:instr attribute
  // comes before the field's content, then the missing "a" and "b". In the last row "a &lt;
  // b&#x20;" decodes to "a < b " and the space at the end is trimmed from the key, so the message
  // names «a < b». In the row split by three marks no key has a value, yet each warning gives the
  // mark as the reason: a placeholder that cannot be filled in place is not reported as missing.
  const Case cases[] = {
      {"split by a tab", "<w:p><w:r><w:t>{{ su</w:t><w:tab/><w:t>m }}</w:t></w:r></w:p>",
       {"Поле «sum» не заполнено: " + across}},
      {"split by a comment mark, a soft hyphen and an equation, none with a value",
       "<w:p>" + run("{{ a") + "<w:r><w:commentReference w:id=\"0\"/></w:r>" + run("b }} {{ c") +
           "<w:r><w:softHyphen/></w:r>" + run("d }} {{ e") + "<m:oMath><m:r><m:t>=</m:t></m:r></m:oMath>" +
           run("f }}") + "</w:p>",
       {"Поле «ab» не заполнено: " + across, "Поле «cd» не заполнено: " + across,
        "Поле «ef» не заполнено: " + across}},
      {"in an instruction, before a missing value, in order",
       "<w:p><w:fldSimple w:instr=\"IF 1 > 0 &quot;{{ sum }}&quot;\">" + run("{{ a }}") + "</w:fldSimple>" +
           run("{{ b }}") + "</w:p>",
       {"Поле «sum» не заполнено: " + instruction, "Нет значения для поля «a».", "Нет значения для поля «b»."}},
      {"in an equation", "<w:p><m:oMathPara><m:oMath><m:r><m:t>{{ sum }}</m:t></m:r></m:oMath></m:oMathPara></w:p>",
       {"Поле «sum» не заполнено: плейсхолдер стоит в формуле."}},
      {"a key is read with its references decoded",
       "<w:p>" + run("{{ Ф.И.О. &amp; должность }}") + run("{{ a &lt; b&#x20;}}") + "</w:p>",
       {"Нет значения для поля «a < b»."}},
  };
  // The check on positions covers every row: where the long key does not occur both searches
  // return npos and are equal, and in the last row the value must begin at the very offset where
  // its placeholder began, so nothing before it was rewritten.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedText r = fill_part(c.in, context);
    EXPECT_EQ(r.warnings, c.warnings);
    // Only values are written: what stays keeps its bytes.
    EXPECT_EQ(r.text.find("Петров"), c.in.find("{{ Ф.И.О.")) << r.text;
  }
}

// The text a reader sees in a part, in order: the text elements' text with
// the five entities decoded, "⇥" for a tab, "↵" for a line break, "▣" for a
// drawing, "※" for a symbol or note mark, "¶" for a paragraph's end; field
// instructions and paragraph properties are not shown.
std::string shown(std::string_view part) {
  // A name matches only when '>', '/' or a space follows it. That keeps "<w:t" from matching
  // "<w:tab/>" or "<w:tbl>", and "</w:p" from matching "</w:pPr>". The length check comes first so
  // that the following character exists before it is read.
  auto starts = [&](size_t pos, std::string_view name) {
    return part.compare(pos, name.size(), name) == 0 && pos + name.size() < part.size() &&
           (part[pos + name.size()] == '>' || part[pos + name.size()] == '/' || part[pos + name.size()] == ' ');
  };
  std::string out;
  // Each search starts one byte after the current position, and a branch that moves the position
  // to a closing tag thereby skips all the content before that tag.
  for (size_t pos = part.find('<'); pos != std::string_view::npos; pos = part.find('<', pos + 1)) {
    if (starts(pos, "<w:t")) {
      const size_t gt = part.find('>', pos);
      // A self-closing text element has no text and no closing tag of its own; looking for one
      // would run into the next text element and swallow what lies between.
      if (part[gt - 1] == '/') continue;
      const size_t close = part.find("</w:t>", gt);
      std::string_view text = part.substr(gt + 1, close - gt - 1);
      for (size_t i = 0; i < text.size(); ++i) {
        // One pass over the text, with each entity consumed as a unit, so nothing is decoded
        // twice: "&amp;lt;" gives "&" and then the plain letters "lt;", not "<".
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool decoded = false;
        for (const auto& [entity, c] : kEntities) {
          if (text.substr(i).starts_with(entity)) {
            out += c;
            // One less than the entity's length, because the loop adds the last step itself.
            i += entity.size() - 1;
            decoded = true;
            break;
          }
        }
        if (!decoded) out += text[i];
      }
      // Leaves the position on the closing tag, which matches no branch, so the scan resumes after
      // the text.
      pos = close;
    } else if (starts(pos, "<w:tab") || starts(pos, "<w:ptab")) {
      out += "⇥";
    } else if (starts(pos, "<w:br") || starts(pos, "<w:cr")) {
      out += "↵";
    } else if (starts(pos, "<w:drawing")) {
      // One sign stands for the whole drawing. Jumping to its end tag keeps paragraphs and text
      // held inside it out of the result.
      out += "▣";
      pos = part.find("</w:drawing>", pos);
    } else if (starts(pos, "<w:sym") || starts(pos, "<w:footnoteReference")) {
      out += "※";
    } else if (starts(pos, "<w:instrText")) {
      // The instruction's text is passed over here, while field characters match no branch; a
      // field therefore shows as its result alone.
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
  // The tab stop is also a w:tab element, but it lies in the paragraph's properties, so the reader
  // must not count it as a tab in the text.
  std::string p = "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9355\"/></w:tabs></w:pPr>";
  std::string text;
  // Writes the pending text as one run and does nothing when there is none, so two signs side by
  // side do not produce an empty run between them.
  auto flush = [&] {
    if (!text.empty()) p += "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    text.clear();
  };
  // Walks over bytes, not characters. This is sound because UTF-8 signs cannot match in the middle
  // of another character, so a sign is recognised only where it really starts.
  for (size_t i = 0; i < picture.size();) {
    // The drawing carries {{ who }} in an attribute, outside any text element. The row that uses
    // it expects no warnings, so such a placeholder must be ignored rather than reported.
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
        // The text before the sign has to be written first, otherwise it would end up after the
        // mark. For "|" nothing is added after it, which leaves just the split between two runs.
        flush();
        p += markup;
        i += sign.size();
        mark = true;
        break;
      }
    }
    if (!mark) text += picture[i++];
  }
  // Text after the last sign is still pending here and would be lost without this call.
  flush();
  return p + "</w:p>";
}

// Looks at the order of text and marks instead of the exact markup, so the way runs are cut does
// not matter here, while a value that jumps over a tab or a break does.
TEST(FillPart, TextKeepsItsPlaceAroundMarks) {
  const ValueMap context = {{"date", "15 марта 2026 г."}, {"number", "17/Б"}, {"who", "Петров П. П."}};
  struct Case {
    const char* what;
    std::string in;
    std::string shown;
    // Defaults to none, so only the rows that expect a warning state a number.
    size_t warnings = 0;
  };
  // In "№⇥{{ num|ber }}|,⇥{{ da|te }}" each placeholder is split over two runs but lies between
  // the same marks, so both are filled. In "{{ num⇥ber }} {{ date }}" the tab is inside the first
  // one: it stays and gives the one warning, and the second is filled all the same. The bookmark
  // row expects ".." because the value ends with "г." and the inserted run adds its own full stop.
  // The missing value in the note row vanishes from the text and is counted as a warning.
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
       "{{ num⇥ber }} 15 марта 2026 г.¶", 1},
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
    // The flat reader only searches for tags and would accept broken nesting, so the result is
    // also parsed as XML.
    EXPECT_TRUE(XmlTree::parse(r.text)) << r.text;
  }
}

// Line breaks and tabs cannot simply stay in a text element as characters; the value has to be
// divided into several text elements with marks between them, all in one run.
TEST(FillPart, ValueLinesAndTabsBecomeRunMarks) {
  struct Case {
    const char* what;
    std::string value;
    std::string shown;
  };
  // CR LF counts as one break and a lone CR as another, so "а\r\nб\rв" gives two breaks, not
  // three. A break at the very start or end of a value is kept too. The "<2>" must be escaped when
  // written, or it would become markup; the reader decodes it again.
  const Case cases[] = {
      {"one line break", "ул. Ленина, 1\nкв. 5", "Адрес: ул. Ленина, 1↵кв. 5."},
      {"two line breaks, CR LF and a lone CR", "а\r\nб\rв", "Адрес: а↵б↵в."},
      {"a trailing line break", "ул. Ленина, 1\n", "Адрес: ул. Ленина, 1↵."},
      {"a leading one and a tab", "\n1\t<2>", "Адрес: ↵1⇥<2>."},
      {"a vertical tab, as Word pastes a manual line break", "г. Москва,\vул. Ленина", "Адрес: г. Москва,↵ул. Ленина."},
  };
  // Left open inside the text element, as the placeholder's first half is to follow it.
  const std::string bold = "<w:r><w:rPr><w:b/></w:rPr><w:t>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The placeholder is split between a bold run and a plain one, so the checks below can tell
    // from the formatting which run received the value.
    const std::string part = "<w:p>" + bold + "Адрес: {{ add</w:t></w:r>" + run("ress }}.") + "</w:p>";
    const RenderedText r = fill_part(part, {{"address", c.value}});
    EXPECT_EQ(shown(r.text), c.shown + "¶") << r.text;
    EXPECT_TRUE(XmlTree::parse(r.text)) << r.text;
    // The marks stand in the run of the first text element, so they take its
    // formatting; the second run keeps its own text.
    EXPECT_TRUE(r.text.starts_with("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t")) << r.text;
    EXPECT_TRUE(r.text.ends_with("</w:t></w:r>" + run(".") + "</w:p>")) << r.text;
    // The 12 is the length of the two closing tags "</w:r>" and "</w:p>", six characters each. The
    // first "</w:r>" in the text must therefore stand directly before the plain run, which means
    // that the value's lines and breaks were not spread over several runs.
    EXPECT_EQ(r.text.find("</w:r>"), r.text.size() - run(".").size() - 12) << r.text;
  }
  // A value in a part without paragraphs stays character data.
  EXPECT_EQ(fill_part("<w:settings a=\"{{ x }}\"/>", {{"x", "1\n2"}}).text, "<w:settings a=\"1\n2\"/>");
}

// One character as a reader gets it: the character (or a mark, as its name
// in angle brackets), its run's formatting and the elements that hold its
// run inside the paragraph.
struct Seen {
  // A mark is stored as its element name in brackets, such as "<w:br>". Ordinary text holds one
  // character per entry, so it cannot be mistaken for a mark.
  std::string ch;
  // The source text of the run's properties element, or empty when the run has none. It is
  // compared byte for byte, so even a reordering of properties would count as a difference.
  std::string format;
  // The opening tags of the enclosing elements, attributes included, joined from the outermost
  // inwards.
  std::string containers;
  bool operator==(const Seen&) const = default;
};

// Used by the test library when a comparison fails, so that the differing characters are listed
// one per line with their formatting and containers.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "\n  '" << s.ch << "' " << s.format << " in " << s.containers;
}

using Line = std::vector<Seen>;

// Field characters are listed although they show nothing: with them in the line, a value that
// slipped over the edge of a field is noticed. Elements named here are recorded as one entry and
// not entered, so an equation's own text is not read.
bool is_shown_mark(std::string_view name) {
  static constexpr std::string_view kMarks[] = {"w:tab", "w:br", "w:cr", "w:sym", "w:drawing", "w:softHyphen",
                                                "w:noBreakHyphen", "w:commentReference", "w:footnoteReference",
                                                "w:fldChar", "m:oMath"};
  return std::find(std::begin(kMarks), std::end(kMarks), name) != std::end(kMarks);
}

// Appends to the line in document order. Containers grow on the way down, while the format is set
// at a run and handed to what lies inside it. A negative index ends the list of children.
void read_into(const XmlTree& tree, int index, const std::string& containers, const std::string& format, Line& line) {
  const auto& all = tree.elements();
  for (int c = all[static_cast<size_t>(index)].first_child; c >= 0; c = all[static_cast<size_t>(c)].next_sibling) {
    const XmlElement& e = all[static_cast<size_t>(c)];
    // A nested paragraph is skipped because it gets a line of its own; the others hold properties
    // or instructions, not text shown to a reader.
    if (e.name == "w:p" || e.name == "w:pPr" || e.name == "w:rPr" || e.name == "w:sdtPr" || e.name == "w:instrText") {
      continue;
    }
    if (is_shown_mark(e.name)) {
      line.push_back({"<" + std::string(e.name) + ">", format, containers});
    } else if (e.name == "w:r") {
      const int properties = tree.find(c, "w:rPr", true);
      read_into(tree, c, containers, properties < 0 ? "" : std::string(tree.source(all[static_cast<size_t>(properties)])),
                line);
    } else if (e.name == "w:t") {
      // Decoded before it is split, so an escaped & is one character here, just as it is in the
      // unescaped value it will be compared with.
      std::string text = base::decode_html_entities(tree.text().substr(e.open_end, e.close_start - e.open_end));
      // Without xml:space="preserve" Word drops the spaces at the edges.
      if (tree.text().substr(e.start, e.open_end - e.start).find("preserve") == std::string_view::npos) {
        const size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1 - first);
      }
      for (size_t i = 0; i < text.size();) {
        // Takes the first byte and then each following byte of the form 10xxxxxx, which UTF-8 uses
        // for continuation, so a Cyrillic letter becomes one entry of two bytes.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        line.push_back({text.substr(i, n), format, containers});
        i += n;
      }
    } else {
      // Hyperlinks, insertions, controls and similar wrappers come here. Their opening tag is
      // added for the content only, so siblings after the wrapper do not inherit it.
      const std::string tag(tree.text().substr(e.start, e.open_end - e.start));
      read_into(tree, c, containers + tag, format, line);
    }
  }
}

// Every paragraph of `part` as a reader gets it, nested ones on their own.
std::vector<Line> read_lines(std::string_view part) {
  // Markup that cannot be parsed gives an empty list, which the test below rejects both for the
  // template and for the filled part.
  const std::optional<XmlTree> tree = XmlTree::parse(part);
  if (!tree) return {};
  std::vector<Line> lines;
  // Goes through all elements rather than the children of the body, so paragraphs in tables or
  // boxes are found as well.
  for (size_t i = 0; i < tree->elements().size(); ++i) {
    if (tree->elements()[i].name != "w:p") continue;
    lines.emplace_back();
    read_into(*tree, static_cast<int>(i), "", "", lines.back());
  }
  return lines;
}

// `line` with `placeholder` replaced by `value`: each character of the value
// as the placeholder's first character was, a line break as a <w:br>.
Line with_value(const Line& line, std::string_view placeholder, std::string_view value) {
  // Builds the expected result without calling fill_part: the placeholder is located in the joined
  // text, then cut out of the list of characters.
  std::string text;
  // The search works in bytes and the line in characters, so this table is needed to get from one
  // to the other; "А" adds two entries with the same index.
  std::vector<size_t> at;  // per byte of `text`, its character
  for (size_t k = 0; k < line.size(); ++k) {
    text += line[k].ch;
    at.insert(at.end(), line[k].ch.size(), k);
  }
  const size_t pos = text.find(placeholder);
  // Reports a template whose placeholder the reader cannot see as an empty line. The test asserts
  // that the line is not empty, so a faulty row does not pass unnoticed.
  if (pos == std::string::npos) return {};
  // Every character of the value copies its formatting and containers from here, even when the
  // placeholder ends in a run with other formatting.
  const Seen first = line[at[pos]];
  Line out(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at[pos]));
  for (size_t i = 0; i < value.size();) {
    size_t n = 1;
    while (i + n < value.size() && (static_cast<unsigned char>(value[i + n]) & 0xC0) == 0x80) ++n;
    const std::string ch(value.substr(i, n));
    // Both characters become the same entry that the reader produces for a break element, so that
    // the two lines can be compared directly.
    out.push_back({ch == "\n" || ch == "\v" ? "<w:br>" : ch, first.format, first.containers});
    i += n;
  }
  // Continues after the placeholder's last character. For "А {{ v }} Б" the placeholder starts at
  // byte 3, which is character 2; its last byte is 9, which is character 8, so the tail begins at
  // character 9, the space before "Б".
  out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(at[pos + placeholder.size() - 1] + 1), line.end());
  return out;
}

// Paragraph shapes met in templates made in Word, in LibreOffice and found
// in use: after filling, each reads as the template with the value in place,
// the value in its placeholder's formatting and containers, every other
// character in its own.
TEST(FillPart, EveryCharacterKeepsItsFormattingAndContainers) {
  // The rows give a template and a value but no expected markup; that is derived from the
  // template, so a new paragraph shape needs only one more row.
  struct Case {
    const char* what;
    std::string body;  // the paragraph's content
    const char* placeholder;
    const char* value;
  };
  // The properties element is written even when it is given as empty, so such a run differs in
  // format from one made by the plain helper, which has no properties at all.
  auto r = [](const char* props, const char* text) {
    return std::string("<w:r><w:rPr>") + props + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
  };
  const char* big_red_bold = "<w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"32\"/>";
  const char* italic = "<w:i/>";
  const std::string field_begin = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
  const std::string field_separate = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  const std::string field_end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  // For "{{ v" in bold and " }}!" in italics, the whole value must be bold while "!" stays italic.
  // In the row with the empty value the space before "далее" was visible inside the text and
  // becomes its first character, so the row passes only if xml:space is added. The grey prompt row
  // checks that a placeholder does not take over the formatting of the text in front of it.
  const Case cases[] = {
      {"bold red placeholder between plain and italic",
       run("Клиент: ") + r(big_red_bold, "{{ v }}") + r(italic, ", далее «Клиент»"), "{{ v }}", "ООО «Ромашка»"},
      {"bold label, plain placeholder", r("<w:b/>", "Выявлены замечания:") + run(" {{ v }}"), "{{ v }}", "нет"},
      {"small text, larger placeholder", r("<w:sz w:val=\"14\"/>", "Сумма ") + r("<w:sz w:val=\"18\"/>", "{{ v }}"),
       "{{ v }}", "100"},
      {"red year, plain tail", r("<w:color w:val=\"FF0000\"/>", "{{ v }}") + run(" г."), "{{ v }}", "2026"},
      {"placeholder split between bold and italic runs", r("<w:b/>", "{{ v") + r(italic, " }}!"), "{{ v }}",
       "Петров"},
      {"as LibreOffice writes runs: bold unit, small capitals after",
       r("<w:rFonts w:ascii=\"Liberation Serif\"/>", "{{ v }}") + r("<w:b/><w:bCs/>", " руб.") +
           r("<w:smallCaps/>", " — подпись"),
       "{{ v }}", "1 000"},
      {"a hyperlink's text", run("См. ") + "<w:hyperlink r:id=\"rId5\">" + r("<w:rStyle w:val=\"a\"/>", "{{ v }}") +
           "</w:hyperlink>" + run(" далее"), "{{ v }}", "сайт"},
      {"a tracked insertion around the placeholder",
       run("А ") + "<w:ins w:id=\"1\" w:author=\"x\">" + run("{{ v }}") + "</w:ins>" + run(" Б"), "{{ v }}", "значение"},
      {"a tracked insertion before the placeholder's run",
       "<w:ins w:id=\"1\" w:author=\"x\">" + run("Новое ") + "</w:ins>" + run("{{ v }} конец"), "{{ v }}", "значение"},
      {"a content control that stays",
       run("А ") + "<w:sdt><w:sdtPr><w:alias w:val=\"Имя\"/></w:sdtPr><w:sdtContent>" + run("{{ v }}") +
           "</w:sdtContent></w:sdt>" + run(" Б"), "{{ v }}", "значение"},
      {"a smart tag and custom XML",
       "<w:smartTag w:uri=\"u\" w:element=\"e\">" + run("{{ v") + "</w:smartTag><w:customXml w:element=\"c\">" +
           r("", " }} хвост") + "</w:customXml>", "{{ v }}", "значение"},
      {"a control's grey prompt at the start of the line",
       "<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>" +
           r("<w:rStyle w:val=\"PlaceholderText\"/><w:color w:val=\"808080\"/>", "Введите текст.") +
           "</w:sdtContent></w:sdt>" + run(" {{ v }} и далее"), "{{ v }}", "значение"},
      {"a comment's reference mark",
       run("{{ v") + r("", " }}") + "<w:r><w:commentReference w:id=\"0\"/></w:r>" + run(" конец"), "{{ v }}", "значение"},
      {"a soft hyphen", run("{{ v }} пере") + "<w:r><w:softHyphen/></w:r>" + run("нос"), "{{ v }}", "значение"},
      {"an inline equation", run("{{ v }}") + "<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>" + run(" после"), "{{ v }}",
       "значение"},
      {"an empty value before text that begins with a space", "<w:r><w:t>{{ v }} далее</w:t></w:r>", "{{ v }}", ""},
      {"a hyperlink field's shown text",
       field_begin + "<w:r><w:instrText> HYPERLINK \"http://x\" </w:instrText></w:r>" + field_separate +
           r("<w:rStyle w:val=\"a\"/>", "{{ v }}") + field_end + run(" дальше"), "{{ v }}", "сайт"},
      {"a simple field's content",
       "<w:fldSimple w:instr=\" MERGEFIELD a \">" + r(italic, "«{{ v }}»") + "</w:fldSimple>" + run("!"), "{{ v }}",
       "значение"},
      {"a value with a manual line break", r(italic, "Адрес: {{ v }}.") + run(" Конец"), "{{ v }}",
       "г. Москва,\vул. Ленина"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string part = "<w:document><w:body><w:p>" + c.body + "</w:p></w:body></w:document>";
    const RenderedText filled = fill_part(part, {{"v", c.value}});
    EXPECT_TRUE(filled.warnings.empty());
    // Stops here if the template itself is not read as exactly one paragraph, since the lines
    // below use the first entry.
    const std::vector<Line> before = read_lines(part);
    ASSERT_EQ(before.size(), 1u);
    const Line expected = with_value(before[0], c.placeholder, c.value);
    ASSERT_FALSE(expected.empty());
    // Compares the list of paragraphs, not just the first one, so a paragraph gained or lost in
    // filling fails too.
    EXPECT_EQ(read_lines(filled.text), std::vector<Line>{expected}) << filled.text;
  }
}

// Runs the two steps in the order they depend on: the control is first turned into a placeholder
// named by its tag, and only then is there something for fill_part to fill.
TEST(FillPart, ConvertedControlTakesAValueOnSeveralLines) {
  const std::string part =
      "<w:document><w:body><w:tbl><w:tr><w:tc><w:sdt><w:sdtPr><w:tag w:val=\"address\"/></w:sdtPr>"
      "<w:sdtContent><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Адрес</w:t></w:r></w:p></w:sdtContent></w:sdt>"
      "</w:tc></w:tr></w:tbl></w:body></w:document>";
  const ConvertedPart converted = convert_part_controls(part);
  // Without the expected key the filling below would have nothing to show, so the test ends here
  // instead of failing with a confusing text.
  ASSERT_EQ(converted.keys, std::vector<std::string>{"address"});
  const RenderedText r = fill_part(converted.text, {{"address", "ул. Ленина, 1\nкв. 5"}});
  // The control's former text "Адрес" must be gone, while its bold formatting is kept and applies
  // to both lines of the value.
  EXPECT_EQ(shown(r.text), "ул. Ленина, 1↵кв. 5¶");
  EXPECT_NE(r.text.find("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">ул. Ленина, 1</w:t><w:br/>"
                        "<w:t xml:space=\"preserve\">кв. 5</w:t></w:r>"),
            std::string::npos)
      << r.text;
}

TEST(FillPart, LeavesUnchangedParagraphsByteForByte) {
  // The value is identical to the placeholder, so filling changes nothing in the paragraph's
  // joined text.
  const ValueMap context = {{"same", "{{ same }}"}};
  // The split placeholder has to remain split: writing the value into its first run would read the
  // same but change the bytes. "Без " ends with a space and has no xml:space, and since its
  // paragraph has no placeholders the attribute must not be added. Empty paragraphs, in both
  // forms, are kept as well.
  const std::string part =
      "<?xml version=\"1.0\"?><w:document><w:body>"
      "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>Без </w:t></w:r><w:r><w:t xml:space=\"preserve\">полей</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>{{ sa</w:t></w:r><w:r><w:t>me }}</w:t></w:r></w:p>"
      "<w:p/><w:p><w:pPr/></w:p></w:body></w:document>";
  const RenderedText r = fill_part(part, context);
  EXPECT_EQ(r.text, part);
  EXPECT_TRUE(r.warnings.empty());
}

// The map is empty, so "a" is reported twice, once per occurrence; collecting the keys in a set or
// sorting them would fail here. Missing values are still removed from the text.
TEST(FillPart, WarnsPerMissingOccurrenceInDocumentOrder) {
  const std::string part = "<w:p>" + run("{{ a }}") + "</w:p><w:p>" + run("{{ b }}{{ a }}") + "</w:p>";
  const RenderedText r = fill_part(part, {});
  EXPECT_EQ(r.text, "<w:p>" + run("") + "</w:p><w:p>" + run("") + "</w:p>");
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"Нет значения для поля «a».",
                                                  "Нет значения для поля «b».",
                                                  "Нет значения для поля «a»."}));
}

TEST(FillPart, FillsAPartWithoutParagraphsAsWholeText) {
  // With no paragraph in the part, a placeholder counts wherever it stands, here once in an
  // attribute and once in plain content.
  const std::string settings =
      "<w:settings><w:docVar w:name=\"v\" w:val=\"{{ who }}\"/>{{ none }}</w:settings>";
  // The quotes in the value would end the attribute early, so they are expected as &quot;, and the
  // & as &amp;. The missing value is replaced by nothing and gives its warning, as it does in a
  // paragraph.
  const RenderedText r = fill_part(settings, {{"who", "\"Рога & копыта\""}});
  EXPECT_EQ(r.text,
            "<w:settings><w:docVar w:name=\"v\" w:val=\"&quot;Рога &amp; копыта&quot;\"/></w:settings>");
  EXPECT_EQ(r.warnings, std::vector<std::string>{"Нет значения для поля «none»."});
}

}  // namespace
}  // namespace docx
