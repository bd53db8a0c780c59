#include "generation/docx/xml_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace docx {
namespace {

// Where a tag ends, read one byte at a time.
size_t reference_end(std::string_view text, size_t from) {
  char quote = 0;
  for (size_t i = from; i < text.size(); ++i) {
    if (quote != 0) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == '>') {
      return i + 1;
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    }
  }
  return std::string_view::npos;
}

// Tags whose quoted values hold ">" and the other quote, placed at every
// offset so that each byte of them falls at every place of a 16-byte block.
TEST(NextTag, EndsAtTheFirstClosingBracketOutsideQuotedValues) {
  const std::string tags[] = {
      "<w:p w:rsidR=\"00A1\" w:rsidRDefault=\"00B2\" w14:paraId=\"1C2D3E4F\">",
      "<a x=\">\" y='>' z=\"'>\">",
      "<a x='\">\"' y=\"a>b>c\" z='q'/>",
      "<a title=\"0123456789abcdef>0123456789abcdef\"\n\tb=\"\">",
      "<w:t xml:space=\"preserve\">",
      "</w:p >",
      "<a x=\"never closed>",
      "<a x='never closed>",
      "<a x=\"1\"",
  };
  for (const std::string& tag : tags) {
    for (size_t pad = 0; pad < 20; ++pad) {
      const std::string text = std::string(pad, ' ') + tag + "text>more<b/>";
      SCOPED_TRACE(text);
      const std::optional<XmlTag> found = next_tag(text, 0);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->start, pad);
      EXPECT_EQ(found->end, reference_end(text, pad + 1));
    }
  }
}

TEST(NextTag, TellsStartEmptyEndAndOtherTags) {
  const std::string text = "<?xml v=\"1\"?><!-- <w:p> --><w:p a=\"/\"><w:b/></w:p><![CDATA[<x>]]>";
  std::vector<std::pair<TagKind, std::string>> seen;
  size_t pos = 0;
  while (const std::optional<XmlTag> tag = next_tag(text, pos)) {
    ASSERT_NE(tag->end, std::string_view::npos);
    seen.emplace_back(tag->kind, std::string(tag->name));
    pos = tag->end;
  }
  const std::vector<std::pair<TagKind, std::string>> expected = {
      {TagKind::kOther, ""},      {TagKind::kOther, ""},     {TagKind::kStart, "w:p"},
      {TagKind::kEmpty, "w:b"},   {TagKind::kEnd, "w:p"},    {TagKind::kOther, ""},
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace docx
