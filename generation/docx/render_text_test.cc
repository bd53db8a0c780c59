/*
 * Pins three text steps of document generation with tables of input and expected output: filling
 * placeholders from a map, finding them, and escaping text for XML. The filling cases compare both
 * the text and the ordered list of warnings. The finder is checked against the placeholder regular
 * expression itself, so the two must change together.
 */
#include "generation/docx/render_text.h"

#include <gtest/gtest.h>

#include <re2/re2.h>

#include "base/trim.h"
#include "base/unicode_regex.h"
#include "generation/docx/xml_escape.h"

namespace docx {
namespace {

using Warnings = std::vector<std::string>;

TEST(RenderText, FillsPlaceholdersByTheirTrimmedKey) {
  // "loop" and "self" hold placeholders as their values, which must come out unchanged: a filled
  // value is not scanned again, so a self-reference cannot loop.
  const ValueMap context = {
      {"contract_number", "42"},
      {"full name", "Иванов"},
      {"amp", "A & B <c> \"d\" 'e'"},
      {"loop", "{{ contract_number }}"},
      {"self", "{{ self }}"},
      {"empty", ""},
      {"Ф.И.О. & должность", "Петров"},
      {"lines", "а\vб"},
  };
  struct Case {
    const char* in;
    const char* out;
    Warnings warnings;
  };
  // Keys are compared by exact case after trimming, Unicode spaces included, and after XML
  // entities in the template are decoded. A missing key leaves nothing in the text and adds one
  // warning for each occurrence, so two uses of "missing" give two. A blank key as in "{{ }}"
  // vanishes without a warning, while "{{}}" is no placeholder and stays. The no-break space
  // literal is split before "contract_number" because the "c" would otherwise be read as part of
  // the hexadecimal escape.
  const Case cases[] = {
      {"№{{contract_number}}", "№42", {}},
      {"{{ contract_number }}", "42", {}},
      {"{{  \t contract_number \t }}", "42", {}},
      {"{{\xC2\xA0" "contract_number\xE2\x80\x83}}", "42", {}},  // NBSP, em space
      {"{{ Contract_Number }}", "", {"Нет значения для поля «Contract_Number»."}},
      {"{{ full name }}", "Иванов", {}},
      {"{{ missing }} и {{ missing }}", " и ",
       {"Нет значения для поля «missing».", "Нет значения для поля «missing»."}},
      {"a{{ }}b", "ab", {}},
      {"a{{}}b {{{{}}}} {contract_number}", "a{{}}b {{{{}}}} {contract_number}", {}},
      {"{{ amp }}", "A &amp; B &lt;c&gt; &quot;d&quot; &apos;e&apos;", {}},
      {"{{ loop }}", "{{ contract_number }}", {}},
      {"{{ self }}", "{{ self }}", {}},
      {"[{{ empty }}]", "[]", {}},
      {"{{{ contract_number }}}", "{42}", {}},
      {"без полей", "без полей", {}},
      {"{{ Ф.И.О. &amp; должность }}", "Петров", {}},
      {"{{&#x20;a &lt;&#1073;&gt;&#32;}}", "", {"Нет значения для поля «a <б>»."}},
      {"{{ lines }}", "а\nб", {}},  // a vertical tab is a line feed in character data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const RenderedText r = render_text(c.in, context);
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

TEST(RenderText, EmptyContextHoldsNoKey) {
  // A blank key stays silent even when the map has no keys at all.
  const RenderedText r = render_text("{{ a }}{{ }}", {});
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.warnings, Warnings{"Нет значения для поля «a»."});
}

// The byte scanner must find exactly what the placeholder expression finds.
TEST(FindPlaceholder, MatchesTheExpression) {
  const auto re = base::compile_regex(placeholder_pattern()).value();
  const char* texts[] = {
      "{{a}}",       "{{}}",        "{{ }}",        "{{{a}}}",      "{{a{{b}}",  "{{a}b}}",
      "{{a}}}}",     "{a}} {{b}",   "{{a}",         "}}{{",         "{{\n}}",   "x{{{{y}}}}z",
      "{{ a }}{{b}}", "{{ключ}}{",  "{{a\x7b}}",   "{{ {{ }} }}",  "{{{{}}}}",  "{{ф}}}}{{{}}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::vector<std::string> expected;
    std::vector<std::string> found;
    re2::StringPiece input(text);
    re2::StringPiece m[2];
    const size_t size = input.size();
    // Each search resumes where the last match ended, as the find_placeholder loop below does with
    // p->end, so matches never overlap.
    for (size_t pos = 0; pos <= size && re->Match(input, pos, size, re2::RE2::UNANCHORED, m, 2);) {
      // The whole match and its trimmed key are joined into one string, so one comparison checks
      // both the bounds and the key: "{{ a }}" gives "{{ a }}|a".
      expected.push_back(std::string(m[0].data(), m[0].size()) + "|" +
                         base::trim(std::string_view(m[1].data(), m[1].size())));
      pos = static_cast<size_t>(m[0].data() + m[0].size() - input.data());
    }
    const std::string_view view(text);
    std::optional<PlaceholderMatch> p = find_placeholder(view, 0);
    while (p) {
      found.push_back(std::string(view.substr(p->begin, p->end - p->begin)) + "|" + base::trim(p->raw_key));
      p = find_placeholder(view, p->end);
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(XmlEscape, EscapesMarkupAndDropsWhatXmlForbids) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The case with a zero byte passes its length, 7, because a plain literal would end after "a".
  // Tab, line feed and carriage return survive; the other control characters are dropped.
  const Case cases[] = {
      {"&amp;", "&amp;amp;"},
      {"<a href=\"x\">'", "&lt;a href=&quot;x&quot;&gt;&apos;"},
      {"строка\nвторая\tтаб\r", "строка\nвторая\tтаб\r"},
      {std::string("a\0b\x01\x0B\x1F" "c", 7), "abc"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz\xEF\xBF\xBD", "xyz\xEF\xBF\xBD"},  // U+FFFD stays
      {"\xEF\xBC\x81&\xEF\xBF", "\xEF\xBC\x81&amp;\xEF\xBF"},  // other EF characters, a cut one at the end
      {"ООО «Рога и Копыта»", "ООО «Рога и Копыта»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(xml_escape(c.in), c.out);
  }
}

}  // namespace
}  // namespace docx
