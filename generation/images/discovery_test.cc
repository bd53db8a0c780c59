/*
 * Checks the text searches for picture placeholders on small XML strings built in memory, with no
 * files or package involved. Two helpers assemble relationship and drawing fragments, which the
 * tests join into documents, so the order of the joined pieces decides which extent, blip and end
 * tag a picture gets. Expected blip offsets are taken from the built string itself and not written
 * as numbers. The remaining tests cover the path, context lookup and attribute helpers directly.
 */
#include "generation/images/discovery.h"

#include <gtest/gtest.h>

namespace image_placeholders {
namespace {

// Has to equal the type that rels_targets compares with, character for character; otherwise every
// relationship built with the default type would be skipped.
constexpr char kImage[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// `extra` is pasted straight after the closing quote of Target, so it must begin with its own
// space.
std::string rel(const std::string& id, const std::string& target, const std::string& extra = "",
                const std::string& type = kImage) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"" + extra + "/>";
}

// One inline picture: extent, docPr with the given attributes, blip.
std::string picture(const std::string& docpr_attrs, const std::string& blip, const std::string& cx = "100",
                    const std::string& cy = "50") {
  // The extent ends exactly where the docPr begins, a distance of 0, so each picture built here
  // takes its own extent however many are joined in a row.
  return "<w:drawing><wp:inline><wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"1\" " +
         docpr_attrs + "/><a:graphic><pic:pic><pic:blipFill>" + blip +
         "<a:stretch/></pic:blipFill></pic:pic></a:graphic></wp:inline></w:drawing>";
}

// rId2 falls out as external, rId3 for its different type URI and rId5 for having no Target; an
// explicit TargetMode of Internal is accepted.
TEST(RelsTargets, KeepsEmbeddedImageRelationshipsOnly) {
  const std::string rels = "<Relationships>" + rel("rId1", "media\\image1.png") +
                           rel("rId2", "media/linked.png", " TargetMode=\"External\"") +
                           rel("rId3", "media/a.png", "", "http://purl.oclc.org/ooxml/officeDocument/relationships/image") +
                           rel("rId4", "media/image1.png") + "<Relationship Id=\"rId5\"/>" +
                           rel("rId1", "media/again.png", " TargetMode=\"Internal\"") + "</Relationships>";
  const RelsTargets r = rels_targets(rels);
  EXPECT_EQ(r.targets_by_id, (std::unordered_map<std::string, std::string>{{"rId1", "media/again.png"},
                                                                           {"rId4", "media/image1.png"}}));
  // The repeated rId1 replaces its target in targets_by_id, but ids_by_target only ever adds, so
  // the first target still lists rId1. The backslash form and rId4's slash form meet under one
  // name.
  EXPECT_EQ(r.ids_by_target.at("media/image1.png"), (std::set<std::string>{"rId1", "rId4"}));
}

TEST(FindPlaceholders, ReadsKeysFramesAndBlips) {
  const std::unordered_map<std::string, std::string> targets = {{"rId1", "media/image1.png"},
                                                                {"rId2", "media/image2.png"}};
  struct Case {
    const char* what;
    std::string document;
    std::vector<std::string> keys;
  };
  const std::string blip1 = "<a:blip r:embed=\"rId1\"/>";
  // In the chart case the search for a blip stops at the next docPr, so the chart finds none and
  // is dropped, and the blip goes to "p" alone.
  const Case cases[] = {
      {"plain and spaced keys", picture("descr=\"{{photo1}}\"", blip1) + picture("descr=\" {{ Фото клиента }} \"", blip1),
       {"photo1", "Фото клиента"}},
      {"references decoded", picture("descr=\"&#123;&#x7B; a&amp;b }}\"", blip1), {"a&b"}},
      {"empty descr hides the title", picture("descr=\"\" title=\"{{ t }}\"", blip1), {}},
      {"title without descr", picture("title=\"{{ t }}\"", blip1), {"t"}},
      {"not one whole placeholder",
       picture("descr=\"Фото {{ a }}\"", blip1) + picture("descr=\"{{ a }}{{ b }}\"", blip1) +
           picture("descr=\"{{  }}\"", blip1) + picture("descr=\"{a}\"", blip1),
       {}},
      {"linked, unknown or external blips",
       picture("descr=\"{{ a }}\"", "<a:blip r:link=\"rId1\"/>") + picture("descr=\"{{ b }}\"", "<a:blip r:embed=\"rId9\"/>"),
       {}},
      {"plain embed attribute", picture("descr=\"{{ e }}\"", "<a:blip embed=\"rId2\"/>"), {"e"}},
      {"a chart without a blip does not take the next picture",
       "<wp:docPr id=\"5\" descr=\"{{ chart }}\"/><c:chart/>" + picture("descr=\"{{ p }}\"", blip1), {"p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> keys;
    for (const Placeholder& p : find_placeholders(c.document, targets)) keys.push_back(p.key);
    EXPECT_EQ(keys, c.keys);
    // The quick test that lets the picture step skip the relationships
    // never misses a placeholder.
    if (!c.keys.empty()) {
      // Checked in one direction only: a docPr may name a key and still give no placeholder, as in
      // the linked blip case, where names_picture_key is true but no embed attribute exists.
      EXPECT_TRUE(names_picture_key(c.document));
    }
  }
}

TEST(FindPlaceholders, DocumentsWithoutAKeyNameNone) {
  const std::string blip = "<a:blip r:embed=\"rId1\"/>";
  EXPECT_FALSE(names_picture_key(""));
  // The braces stand in body text, and only docPr tags are looked at.
  EXPECT_FALSE(names_picture_key("<w:p><w:t>{{ photo }}</w:t></w:p>"));
  EXPECT_FALSE(names_picture_key(picture("descr=\"логотип\"", blip) + picture("title=\"Фото {{ a }}\"", blip)));
  // The first docPr names no key, so the scan has to go on to the second, whose opening braces are
  // character references.
  EXPECT_TRUE(names_picture_key(picture("descr=\"логотип\"", blip) + picture("descr=\"&#123;&#123;a}}\"", blip)));
}

TEST(FindPlaceholders, TakesTheNearestExtentAndTheWholeBlip) {
  const std::unordered_map<std::string, std::string> targets = {{"rId1", "media/image1.png"}};
  const std::string blip = "<a:blip r:embed=\"rId1\"><a:extLst/></a:blip>";
  // Four characters separate the first docPr from the extent on either side, so the distances are
  // 4 and 4 and the later one is not strictly closer. The second picture's extent holds values
  // that cannot be parsed: "1.5" stops at the point, and twenty nines exceed 64 bits.
  const std::string doc = "<wp:extent cx=\"+7\" cy=\"-3\"/>0123<wp:docPr descr=\"{{k}}\"/>0123<wp:extent cx=\"9\" cy=\"9\"/>" +
                          blip + picture("descr=\"{{z}}\"", "<a:blip r:embed=\"rId1\" />", "1.5", "99999999999999999999");
  const std::vector<Placeholder> found = find_placeholders(doc, targets);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].cx, 7);  // a tie goes to the extent before
  EXPECT_EQ(found[0].cy, -3);
  EXPECT_EQ(found[0].rel_id, "rId1");
  EXPECT_EQ(found[0].target, "media/image1.png");
  EXPECT_EQ(doc.substr(found[0].blip_start, found[0].blip_end - found[0].blip_start), blip);
  EXPECT_EQ(found[1].cx, 0);  // not an integer, out of range
  EXPECT_EQ(found[1].cy, 0);
  // A tag ending in "/>" is already the whole element, so no end tag is looked for.
  EXPECT_EQ(doc.substr(found[1].blip_start, found[1].blip_end - found[1].blip_start), "<a:blip r:embed=\"rId1\" />");
  // With no extent in the document the size keeps its default of 0 and the placeholder is still
  // reported.
  EXPECT_TRUE(find_placeholders("<wp:docPr descr=\"{{k}}\"/><a:blip r:embed=\"rId1\"/>", targets).at(0).cx == 0);
}

// The pictures share one forward walk over the extents and the blips' end
// tags: each still takes its own nearest extent, and blips left open take
// the first end tag after them, whoever's it is.
TEST(FindPlaceholders, PicturesInARowTakeTheirOwnExtentsAndEnds) {
  const std::unordered_map<std::string, std::string> targets = {{"rId1", "media/image1.png"}};
  const std::string open_blip = "<a:blip r:embed=\"rId1\">";
  // "b" has 82 bytes between it and the first extent but only 32 (its blip tag and the end tag)
  // before the second, so it takes the later one. The docPr between "a" and "b" names no key and
  // yields nothing.
  const std::string doc = "<wp:extent cx=\"1\" cy=\"1\"/><wp:docPr descr=\"{{a}}\"/>" + open_blip +
                          "<wp:docPr descr=\"логотип\"/><wp:docPr descr=\"{{b}}\"/>" + open_blip +
                          "</a:blip><wp:extent cx=\"2\" cy=\"2\"/><wp:docPr descr=\"{{c}}\"/>" + open_blip;
  // 9 is the length of the end tag. "a" and "b" both end here, the second reusing the first one's
  // search.
  const size_t shared_end = doc.find("</a:blip>") + 9;
  const std::vector<Placeholder> found = find_placeholders(doc, targets);
  ASSERT_EQ(found.size(), 3u);
  // No end tag follows the blip of "c", so its end stays just past its own start tag.
  const std::pair<int64_t, size_t> expected[] = {{1, shared_end}, {2, shared_end}, {2, doc.rfind("<a:blip") + open_blip.size()}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(found[i].key);
    EXPECT_EQ(found[i].cx, expected[i].first);
    EXPECT_EQ(found[i].blip_end, expected[i].second);
  }
}

// A ".." with nothing left to remove is dropped, so "../../x.png" cannot climb above the start and
// becomes "x.png".
TEST(PosixNorm, NormalisesPackagePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"word/media/../media/image1.png", "word/media/image1.png"},
      {"word//./media/x.png", "word/media/x.png"},
      {"../../x.png", "x.png"},
      {"/word/x.png", "/word/x.png"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(posix_norm(in), out) << in;
}

TEST(ValueFor, FindsTheKeyIgnoringCaseAndCleansThePath) {
  // "exact" and "EXACT" differ only in case, so a lookup in a third spelling would depend on the
  // map's iteration order; the test asks only for a spelling that is present.
  const std::unordered_map<std::string, std::string> context = {
      {"Фото", "  \"/tmp/a b.jpg\" "}, {"blank", "  "}, {"exact", "/x/exact.png"}, {"EXACT", "/x/other.png"}};
  // No key has this spelling, so both sides are compared in lower case, Cyrillic included; the
  // spaces and the quotes around the path are then removed.
  EXPECT_EQ(value_for(context, "фОТО"), "/tmp/a b.jpg");
  EXPECT_EQ(value_for(context, "exact"), "/x/exact.png");
  EXPECT_EQ(value_for(context, "blank"), "");
  EXPECT_EQ(value_for(context, "none"), "");
}

TEST(Attrs, ParsesQuotedValuesAsWritten) {
  // Covers single quotes, spaces around the equals sign and a repeated name, where the later value
  // wins. The unquoted x is passed over.
  const Attributes a = attrs("<a:blip r:embed='rId1' cstate = \"print\" r:embed=\"rId2\" x=&amp; >");
  EXPECT_EQ(a, (Attributes{{"r:embed", "rId2"}, {"cstate", "print"}}));
}

}  // namespace
}  // namespace image_placeholders
