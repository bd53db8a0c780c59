// Small templates whose markup is shaped to make a careless reader search the
// same text again and again: tags that never end, tag starts by the hundred
// thousand, sibling fields, pictures without end. Each is made here at run
// time and goes through generation, the scan and the picture keys; every
// search moves forward, so the work counted (base/work_count.h) stays within
// a few dozen passes over the document, one or a few for each reader. A
// reader that rescans what it passed counts thousands of passes here.
// A template whose markup is not well-formed is refused by generation and
// the scan, after one pass over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/work_count.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/temp_data_folder.h"
#include "generation/commands/generate_document.h"
#include "generation/images/image_keys.h"
#include "generation/scan/scan_template.h"
#include "generation/testing/package.h"

namespace generation {
namespace {

namespace fs = std::filesystem;

constexpr char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"media/image1.png\"/></Relationships>";

// The work each step may count, in passes over the document.
constexpr uint64_t kPasses = 32;

std::string repeat(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// A placeholder first, so the filler reads the whole part.
std::string document(const std::string& body, bool closed = true) {
  std::string d =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>"
      "<w:p><w:r><w:t>{{ name }}</w:t></w:r></w:p>" + body;
  if (closed) d += "<w:sectPr/></w:body></w:document>";
  return d;
}

// A picture of the least markup that still makes a placeholder.
std::string picture(bool blip_closed) {
  return std::string("<w:p><w:r><w:drawing><wp:extent cx=\"1\" cy=\"1\"/><wp:docPr descr=\"{{photo1}}\"/>"
                     "<a:blip r:embed=\"rId1\">") +
         (blip_closed ? "</a:blip></w:drawing></w:r></w:p>" : "");
}

TEST(HostileMarkup, EveryShapeCostsAFewPassesOverTheDocument) {
  struct Case {
    const char* what;
    std::string document;
    bool sound = false;  // well-formed, so a document is made
    std::vector<std::string> picture_keys = {};
  };
  const Case cases[] = {
      {"field characters whose tag never ends", document("<w:p><w:r>" + repeat("<w:fldChar ", 50000), false)},
      {"field characters sharing one distant end",
       document("<w:p><w:r>" + repeat("<w:fldChar w:fldCharType=\"begin\" ", 50000) + "/></w:r></w:p>")},
      {"text element starts sharing one end", document("<w:p><w:r>" + repeat("<w:t ", 200000) + "/></w:r></w:p>")},
      {"simple field starts sharing one end", document("<w:p>" + repeat("<w:fldSimple ", 200000) + "/></w:p>")},
      {"sibling simple fields", document("<w:p>" + repeat("<w:fldSimple></w:fldSimple>", 200000) + "</w:p>"), true},
      {"paragraph starts without an end", document(repeat("<w:p ", 200000), false)},
      {"pictures whose blip never closes", document(repeat(picture(false), 10000), false), false, {"photo1"}},
      {"many well-formed pictures", document(repeat(picture(true), 20000)), true, {"photo1"}},
  };
  catalogue::TempDataFolder data;
  const fs::path out = data.root() / "out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = data.root() / "hostile.docx";
    ASSERT_TRUE(test_package::write(path, test_package::word_package({{"word/document.xml", c.document},
                                                                      {"word/_rels/document.xml.rels", kRels}}))
                    .ok());
    const int64_t id = catalogue::create_class(c.what).value();
    ASSERT_TRUE(catalogue::update_class(id, c.what, "", path.string(), "Документ", true).ok());
    const uint64_t bound = kPasses * c.document.size();
    auto work_since = [](uint64_t start) { return base::work_count() - start; };
    // Each part is read at least once, so a count below the document's size
    // means the readers no longer count what they pass over.
    const uint64_t floor = c.document.size();

    uint64_t start = base::work_count();
    auto generated = generate_document(id, {{"name", "Анна"}}, out.string());
    EXPECT_LE(work_since(start), bound) << "generate_document";
    EXPECT_GE(work_since(start), floor) << "generate_document";
    const std::string refusal = "Шаблон повреждён: часть «word/document.xml» не читается как XML: ";
    if (c.sound) {
      ASSERT_TRUE(generated.ok()) << generated.error();
      fs::remove(generated->output);
    } else {
      ASSERT_FALSE(generated.ok());
      EXPECT_TRUE(generated.error().starts_with(refusal)) << generated.error();
    }

    start = base::work_count();
    auto scanned = scan::scan_template(id, std::nullopt);
    EXPECT_LE(work_since(start), bound) << "scan_template";
    EXPECT_GE(work_since(start), floor) << "scan_template";
    if (c.sound) {
      EXPECT_TRUE(scanned.ok()) << scanned.error();
    } else {
      ASSERT_FALSE(scanned.ok());
      EXPECT_TRUE(scanned.error().starts_with(refusal)) << scanned.error();
    }

    start = base::work_count();
    auto keys = image_placeholders::image_keys(id);
    EXPECT_LE(work_since(start), bound) << "image_keys";
    EXPECT_EQ(keys.value_or(std::vector<std::string>{}), c.picture_keys);
  }
}

}  // namespace
}  // namespace generation
