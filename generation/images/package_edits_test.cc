/*
 * Pins down the text edits made to an Office package: setting an attribute on a tag, picking
 * unused part names, and declaring JPEG in the content types. Whole strings are compared, so
 * spacing, quotes and position count as much as values. Parts get empty content where only their
 * names matter.
 */
#include "generation/images/package_edits.h"

#include <gtest/gtest.h>

namespace image_placeholders {
namespace {

TEST(SetAttr, ReplacesOrAddsTheAttribute) {
  struct Case {
    const char* tag;
    const char* name;
    const char* out;
  };
  // Spaces around the equals sign survive, while single quotes become double. A bare embed is not
  // taken for r:embed, which is then added just before > or />.
  const Case cases[] = {
      {"<a:blip r:embed=\"rId5\"/>", "r:embed", "<a:blip r:embed=\"X\"/>"},
      {"<a:blip r:embed = 'rId5' cstate=\"print\">", "r:embed", "<a:blip r:embed = \"X\" cstate=\"print\">"},
      {"<a:blip embed=\"rId5\">", "r:embed", "<a:blip embed=\"rId5\" r:embed=\"X\">"},
      {"<a:blip embed=\"rId5\"/>", "r:embed", "<a:blip embed=\"rId5\" r:embed=\"X\"/>"},
      {"<Relationship Id=\"rId1\" Target=\"media/a.png\"/>", "Target", "<Relationship Id=\"rId1\" Target=\"X\"/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(set_attr(c.tag, c.name, "X"), c.out) << c.tag;
}

TEST(PackageEdits, NamesPartsTargetsAndIds) {
  Package p;
  p.put("word/media/image1.jpg", "");
  p.put("word/media/image1_2.jpg", "");
  p.put("word/media/noext", "");
  // A free name comes back unchanged. With image1 and image1_2 taken the number moves on to 3,
  // placed before the extension or, without one, at the end.
  EXPECT_EQ(unique_part(p, "word/media/image2.jpg"), "word/media/image2.jpg");
  EXPECT_EQ(unique_part(p, "word/media/image1.jpg"), "word/media/image1_3.jpg");
  EXPECT_EQ(unique_part(p, "word/media/noext"), "word/media/noext_2");

  EXPECT_EQ(target_for_part("word/media/a.jpg", "media/a.png"), "media/a.jpg");
  EXPECT_EQ(target_for_part("word/media/a.jpg", "/word/media/a.png"), "/word/media/a.jpg");
  EXPECT_EQ(target_for_part("media/a.jpg", ""), "media/a.jpg");

  // Cyrillic letters drop out, an inner space becomes an underscore, and dots and underscores at
  // the ends are trimmed; when nothing is left the name is photo.
  const std::pair<const char*, const char*> names[] = {
      {"photo1", "photo1"}, {"Фото 1", "1"}, {"фото", "photo"}, {"._a b.c_.", "a_b.c"}, {"", "photo"}};
  for (const auto& [key, name] : names) EXPECT_EQ(safe_name(key), name) << key;

  EXPECT_EQ(next_rid("<Relationship Id=\"rId1\"/>"), "rIdBlanko1");
  EXPECT_EQ(next_rid("<Relationship Id=\"rIdBlanko1\"/><Relationship Id='rIdBlanko2'/>"), "rIdBlanko2");
}

TEST(EnsureContentTypes, DeclaresJpgOnce) {
  const std::string jpg = "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>";
  const std::pair<std::string, std::string> cases[] = {
      {"<Types><Default Extension=\"png\"/></Types>", "<Types><Default Extension=\"png\"/>" + jpg + "</Types>"},
      {"<Types>" + jpg + "</Types>", "<Types>" + jpg + "</Types>"},
      {"<Types><Default Extension=\"jpeg\"/></Types>", "<Types><Default Extension=\"jpeg\"/>" + jpg + "</Types>"},
      {"<Types>", "<Types>"},
  };
  for (const auto& [in, out] : cases) {
    Package p;
    p.put("[Content_Types].xml", in);
    // Two JPEG parts, one with its extension in capitals, must yield a single Default entry.
    ensure_content_types(p, {"word/media/a.JPG", "word/media/b.jpg"});
    EXPECT_EQ(entry_content(p, "[Content_Types].xml").value(), out) << in;
  }
  Package untouched;
  untouched.put("[Content_Types].xml", "<Types></Types>");
  ensure_content_types(untouched, {"word/media/a.png"});
  EXPECT_EQ(entry_content(untouched, "[Content_Types].xml").value(), "<Types></Types>");
}

}  // namespace
}  // namespace image_placeholders
