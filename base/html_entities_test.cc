/*
 * Checks whole decoded texts, mixing references that are replaced with ones that must come back
 * byte for byte.
 */
#include "base/html_entities.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(DecodeHtmlEntities, DecodesValidReferencesAndKeepsTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In "&&amp;;" the first ampersand has the body "&amp", which is no name, so it stays; the
  // second decodes, and the last semicolon is ordinary text.
  const Case cases[] = {
      {"&#123;&#123; photo1 &#x7D;&#X7d;", "{{ photo1 }}"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
      {"&laquo;Фото&raquo; &nbsp;&euro;&CounterClockwiseContourIntegral;",
       "«Фото» \xC2\xA0€\xE2\x88\xB3"},
      {"&amp;amp;", "&amp;"},  // decoded once
      {"& a; &unknown; &amp &#; &#x; &#12a; &#0; &#xD800; &#x110000;",
       "& a; &unknown; &amp &#; &#x; &#12a; &#0; &#xD800; &#x110000;"},
      {"&&amp;;", "&&;"},
      {"&#1060;&#x1F600;", "Ф\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(decode_html_entities(c.in), c.out);
  }
}

}  // namespace
}  // namespace base
