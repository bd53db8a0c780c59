/*
 * Checks xml_syntax_error() from outside, by its answer alone. Accepted texts must give nothing,
 * in UTF-8 and in both byte orders of UTF-16. Refused ones are compared with the full message
 * where the position matters, and otherwise with a fragment of it, through a table with one fault
 * per row. The last test guards against recursion on nested elements.
 */
#include "generation/docx/xml_check.h"

#include <gtest/gtest.h>

#include <string>

namespace docx {
namespace {

// Gathers legal cases that a stricter reader might refuse: "]] >" in text, ">" inside a value,
// both kinds of quotes, xml:space without a declaration. The inner element declares "w" again, so
// <w:sectPr/> after it passes only if the outer declaration outlives the inner one.
constexpr char kWordPart[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<!-- made by hand -->\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns=\"urn:default\" xmlns:mc='urn:mc' mc:Ignorable=\"w14\">"
    "<w:body><w:p w:rsidR='00A1'><w:r><w:t xml:space=\"preserve\">Цена &lt; 5 &amp; &#x41;&#66; "
    "&quot;a&apos; &#x1F600; » ]] > </w:t></w:r></w:p>"
    "<w:p><w:fldSimple w:instr=\" DATE \\@ &quot;dd.MM&quot; > x\"/><![CDATA[ <not markup> & ]]>"
    "<?mso-application progid=\"Word.Document\"?></w:p>"
    "<plain><inner xmlns:w=\"urn:other\"><w:x/></inner></plain>"
    "<w:sectPr/></w:body></w:document>\n<!-- after -->\n";

TEST(XmlCheck, AcceptsWhatWordWrites) {
  EXPECT_EQ(xml_syntax_error(kWordPart), std::nullopt);
  // The same text in UTF-16, little- and big-endian, after its mark.
  const std::string utf8 = "<a x=\"Ж\">текст 😀</a>";
  std::string le = "\xFF\xFE";
  std::string be = "\xFE\xFF";
  // Goes by UTF-16 units, not characters, so the emoji comes as two surrogates and the pair is
  // tested in both byte orders.
  for (char16_t u : std::u16string(u"<a x=\"Ж\">текст \U0001F600</a>")) {
    le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
  }
  EXPECT_EQ(xml_syntax_error(le), std::nullopt);
  EXPECT_EQ(xml_syntax_error(be), std::nullopt);
  // Here without a byte-order mark, unlike kWordPart.
  EXPECT_EQ(xml_syntax_error(utf8), std::nullopt);
}

TEST(XmlCheck, SaysWhatIsWrongAndWhere) {
  // The "&" is at byte 9 and its line starts at byte 4. Five characters stand before it there,
  // hence character 6.
  EXPECT_EQ(xml_syntax_error("<a>\n  <b>&x;</b></a>"), "неизвестная сущность «&x;» (строка 2, символ 6)");
  // Three elements are open at the end, and the innermost is named, at the start of its tag: 24
  // characters of <w:document ...> and 8 of <w:body> put it at 33.
  EXPECT_EQ(xml_syntax_error("<w:document xmlns:w=\"u\"><w:body><w:p>текст"),
            "элемент <w:p> не закрыт (строка 1, символ 33)");
}

TEST(XmlCheck, RefusesWhatIsNotWellFormed) {
  // With 21 attributes the tag takes the sorting path for duplicates; the row with "x" twice takes
  // the pairwise one.
  std::string many = "<a";
  for (int i = 0; i < 20; ++i) many += " a" + std::to_string(i) + "=\"\"";
  many += " a7=\"\"/>";
  struct Case {
    // A std::string, so that a row can hold a zero byte when its length is given, as with the 8
    // bytes of "<a>\0</a>". Without a length the text ends before the zero: the UTF-16 row keeps a
    // single byte after its mark, an odd number.
    std::string text;
    const char* error;  // a fragment
  };
  const Case cases[] = {
      {"", "нет корневого элемента"},
      {"<?xml version=\"1.0\"?>\n", "нет корневого элемента"},
      {"<a><b></a></b>", "закрывающий тег </a> не соответствует открытому <b>"},
      {"</a>", "закрывающий тег без открывающего"},
      {"<a></a></a>", "закрывающий тег без открывающего"},
      {"<a>\xFF</a>", "данные не в кодировке UTF-8"},
      {"\xFF\xFE<\0", "UTF-16"},
      {"<a>\x0B</a>", "недопустимый управляющий символ U+000B"},
      {std::string("<a>\0</a>", 8), "управляющий символ U+0000"},
      {"<a x=\"\x01\"/>", "управляющий символ U+0001"},
      {"<a>\xEF\xBF\xBE</a>", "недопустимый символ U+FFFE"},
      {"<a>&#1;</a>", "ссылка на недопустимый символ U+0001"},
      {"<a>&#xD800;</a>", "ссылка на недопустимый символ U+D800"},
      {"<a>&#x110000;</a>", "ссылка на недопустимый символ"},
      {"<a>&#;</a>", "неверная ссылка на символ"},
      {"<a>&#123456789012;</a>", "неверная ссылка на символ"},
      {"<a>Рога & Копыта</a>", "символ «&» не начинает ссылку"},
      {"<a>&amp</a>", "символ «&» не начинает ссылку"},
      {"<a>&nbsp;</a>", "неизвестная сущность «&nbsp;»"},
      {"<a>x ]]> y</a>", "«]]>» в тексте"},
      {"<a x=\"<\"/>", "символ «<» в значении атрибута"},
      {"<a x=\"&\"/>", "символ «&» не начинает ссылку"},
      {"<a x=\"1\" x=\"2\"/>", "атрибут «x» повторяется"},
      {many, "атрибут «a7» повторяется"},
      {"<a x=1/>", "значение атрибута «x» не в кавычках"},
      {"<a x/>", "у атрибута «x» нет значения"},
      {"<a x=\"1\"y=\"2\"/>", "неверный символ в теге <a>"},
      {"<a x=\"1/>", "значение атрибута не закрыто"},
      {"<a", "тег <a> не закрыт"},
      {"<1a/>", "неверное имя тега"},
      {"<a></a >x", "текст после корневого элемента"},
      {"x<a/>", "текст перед корневым элементом"},
      {"<a/><b/>", "второй корневой элемент"},
      {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "DOCTYPE"},
      {"<a><!-- a -- b --></a>", "«--» внутри комментария"},
      {"<a><!-- open</a>", "комментарий не закрыт"},
      {"<a><![CDATA[ open</a>", "раздел CDATA не закрыт"},
      {"<a><? x?></a>", "неверная инструкция обработки"},
      {"<a><?pi open</a>", "инструкция обработки не закрыта"},
      {"<a/><?xml version=\"1.0\"?>", "объявление XML не в начале части"},
      {"<a><!ELEMENT a ANY></a>", "неверная разметка «<!»"},
      {"<w:p/>", "префикс пространства имён «w» не объявлен"},
      {"<r><a xmlns:p=\"u\"/><p:b/></r>", "префикс пространства имён «p» не объявлен"},
      {"<r xmlns:p=\"u\"><a p:x=\"1\" q:y=\"2\"/></r>", "префикс пространства имён «q» не объявлен"},
      {"<a xmlns:p=\"\"/>", "пустое пространство имён у «xmlns:p»"},
      {"<:a/>", "неверное имя «:a»"},
  };
  for (const Case& c : cases) {
    // Puts the input into the failure message, since all rows share the same checks.
    SCOPED_TRACE(c.text);
    const std::optional<std::string> error = xml_syntax_error(c.text);
    // Has to be an ASSERT because the next line reads the value. It ends the whole test, so later
    // rows don't run after it.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
  }
}

// Open elements are kept on a list, not on the call stack: a part nested
// 200,000 deep is answered, either way.
TEST(XmlCheck, AnswersDeeplyNestedParts) {
  constexpr int kDepth = 200'000;
  std::string open;
  std::string close;
  for (int i = 0; i < kDepth; ++i) open += "<a>";
  for (int i = 0; i < kDepth; ++i) close += "</a>";
  EXPECT_EQ(xml_syntax_error(open + close), std::nullopt);
  // Four characters are one "</a>". The remaining end tags close the inner elements, so the
  // outermost stays open and the error points at character 1.
  const std::optional<std::string> cut = xml_syntax_error(open + close.substr(4));
  ASSERT_TRUE(cut.has_value());
  EXPECT_NE(cut->find("элемент <a> не закрыт (строка 1, символ 1)"), std::string::npos) << *cut;
}

}  // namespace
}  // namespace docx
