/*
 * Builds a small Word package in a temporary folder, runs the picture placement on it and checks
 * the result by exact strings and part names. The fixture writes the template from the string
 * helpers above it, and the tests then pass value maps of key to photo path and read the package
 * back. Two tests compare the raw bytes before and after, so a call that places nothing must not
 * even rewrite the archive. The last one goes further and has outside tools convert the documents,
 * then measures the pictures found in the PDF. Because the checks look for literal XML, a change
 * in a helper's attribute order or spacing also changes what the tests expect.
 */
#include "generation/images/image_placeholders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "base/read_file.h"
#include "base/test_folder.h"
#include "generation/images/discovery.h"
#include "generation/images/package.h"
#include "generation/images/test_pictures.h"
#include "generation/testing/office_tools.h"
#include "zip/dos_time.h"
#include "zip/zip_writer.h"

namespace image_placeholders {
namespace {

namespace fs = std::filesystem;

// Used both to write the template's relationships and to search for them afterwards, so the type
// has to come through the rewrite unchanged.
constexpr char kImage[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// DrawingML sizes are in EMU, 914400 to the inch; a frame of 9 * kInch / 2 is therefore 4.5 inches
// wide.
constexpr int64_t kInch = 914400;

// One paragraph with an inline picture. `descr` goes into the attribute unescaped, which lets a
// caller pass character references such as "&#123;" and have them reach the parser as written. The
// prefixes a and pic are declared inside, but w, r and wp must be declared by the root of the part
// that holds the paragraph.
std::string drawing(int n, const std::string& descr, const std::string& id, int64_t cx, int64_t cy,
                    const std::string& blip_inner = "") {
  // The frame size appears twice, in wp:extent and in the a:ext of the shape, and both get the
  // same numbers.
  const std::string size = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
  // Gives the two spellings of a blip, self-closing and with a separate end tag, so that the
  // rewriting is tried on both.
  const std::string blip = blip_inner.empty() ? "<a:blip r:embed=\"" + id + "\"/>"
                                              : "<a:blip r:embed=\"" + id + "\">" + blip_inner + "</a:blip>";
  // The a:srcRect that follows the blip is its sibling and is there for all pictures; `blip_inner`
  // puts content inside the blip itself. The first test relies on telling the two apart.
  return "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " + size +
         "/><wp:docPr id=\"" + std::to_string(n) + "\" name=\"Рисунок " + std::to_string(n) + "\" descr=\"" + descr +
         "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
         "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
         "<pic:cNvPr id=\"" + std::to_string(n) + "\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>" +
         blip + "<a:srcRect l=\"1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
         "<a:off x=\"0\" y=\"0\"/><a:ext " + size + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
         "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

// The prefixes that drawing() leaves undeclared; both the document and the header root need them
// to be well-formed.
constexpr char kNs[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";

// Attribute order and spacing matter here: the tests search the rewritten relationship part for
// this exact text.
std::string rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

// Three picture placeholders, photo1 twice (its second frame cropped) and
// photo2, whose picture part the header shows as well.
class ImagePlaceholdersTest : public base::FolderTest {
 protected:
  // The three frames are 6 x 3, 4.5 x 6 and 6 x 6 inches. The second placeholder is spelled with
  // character references and a capital letter, and its relationship target uses a backslash, so
  // finding it takes entity decoding, case folding and path normalising. The header reaches
  // image3.png through its own relationship part, which reuses the id rId1 for a different picture
  // than the document's rId1.
  fs::path write_template() {
    testing::write_picture(dir_ / "stub.png", "PNG", 8, 8);
    const std::string stub = base::read_file(dir_ / "stub.png").value();
    const std::string rels_ns = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string doc_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // A vector rather than a map, because the entries are written in this order and the first test
    // compares the order of the parts afterwards.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
         "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
         "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override PartName=\"/word/"
         "header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
         "</Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + rels_ns +
                            rel("rId1", doc_type + "officeDocument", "word/document.xml") + "</Relationships>"},
        {"word/document.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") + kNs + "><w:body>" +
             drawing(1, "{{photo1}}", "rId1", 6 * kInch, 3 * kInch) +
             drawing(2, "&#123;&#123; Photo1 }}", "rId2", 9 * kInch / 2, 6 * kInch, "<a:srcRect t=\"5\"/>") +
             drawing(3, "{{ photo2 }}", "rId3", 6 * kInch, 6 * kInch) +
             "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId9\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
             "<w:pgMar w:top=\"720\" w:right=\"720\" w:bottom=\"720\" w:left=\"720\" w:header=\"360\" w:footer=\"360\" "
             "w:gutter=\"0\"/></w:sectPr></w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + rels_ns + rel("rId1", kImage, "media/image1.png") +
             rel("rId2", kImage, "media\\image2.png") + rel("rId3", kImage, "media/image3.png") +
             rel("rId9", doc_type + "header", "header1.xml") + "</Relationships>"},
        {"word/header1.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr ") + kNs + ">" +
                                 drawing(4, "логотип", "rId1", kInch, kInch) + "</w:hdr>"},
        {"word/_rels/header1.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + rels_ns + rel("rId1", kImage, "media/image3.png") +
             "</Relationships>"},
        {"word/media/image1.png", stub},
        {"word/media/image2.png", stub},
        {"word/media/image3.png", stub},
    };
    const fs::path path = dir_ / "template.docx";
    auto w = zip::ZipWriter::create(path, zip::DosTime{});
    EXPECT_TRUE(w.ok());
    // A directory entry, which the first test does not expect among the names of the package it
    // reads back.
    EXPECT_TRUE(w->add_directory("word/").ok());
    for (const auto& [name, content] : entries) {
      EXPECT_TRUE(w->start_file(name).ok());
      EXPECT_TRUE(w->write(content).ok());
    }
    EXPECT_TRUE(w->finish().ok());
    return path;
  }

  // Only photo1 has a label, so its warnings start with that label while those of photo2 fall back
  // to the key. No picture in the template carries photo3.
  static std::vector<models::FieldInfo> fields() {
    models::FieldInfo photo1;
    photo1.key = "photo1";
    photo1.label = "Фото клиента";
    photo1.field_type = "image";
    models::FieldInfo photo2;
    photo2.key = "photo2";
    photo2.field_type = "text";  // a text field naming a picture still fills its placeholder
    models::FieldInfo unplaced;
    unplaced.key = "photo3";
    unplaced.field_type = "image";
    return {photo1, photo2, unplaced};
  }

  // A missing part comes back as a readable marker instead of stopping the test, so the failed
  // search prints which part was absent; a read error still fails in value().
  static std::string entry(const Package& p, const std::string& name) {
    return entry_content(p, name).value().value_or("<missing " + name + ">");
  }
};

TEST_F(ImagePlaceholdersTest, PutsPhotosIntoEveryPlaceholderAndKeepsSharedParts) {
  const fs::path docx = write_template();
  testing::write_picture(dir_ / "one.jpg", "JPEG", 400, 300);
  // The last argument is the EXIF orientation; 6 means that the stored picture has to be turned by
  // 90 degrees to be shown upright.
  testing::write_oriented_jpeg(dir_ / "two.jpg", 800, 600, 6);
  // The spaces around the photo2 path check that values are trimmed before the file is opened. The
  // photo3 value names a good file, yet has no placeholder to go to.
  auto warnings = apply_image_placeholders(
      docx, fields(), {{"photo1", (dir_ / "one.jpg").string()}, {"photo2", " " + (dir_ / "two.jpg").string() + " "},
                       {"photo3", (dir_ / "one.jpg").string()}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_EQ(*warnings, std::vector<std::string>{"Нет метки «photo3» — фото не вставлено."});

  const Package p = read_package(docx).value();
  std::vector<std::string> names;
  for (size_t i = 0; i < p.size(); ++i) names.push_back(p.name(i));
  // The parts image1.png and image2.png have one user each, so they give way to JPEG parts of the
  // same stem. The part image3.png stays for the header, and the photo meant for it arrives under
  // a new name. Parts that were kept come first in their old order, and the added ones follow.
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                             "word/_rels/document.xml.rels", "word/header1.xml",
                                             "word/_rels/header1.xml.rels", "word/media/image3.png",
                                             "word/media/image1.jpg", "word/media/image2.jpg",
                                             "word/media/blanko_photo2.jpg"}));
  const std::string rels = entry(p, "word/_rels/document.xml.rels");
  // A replaced part keeps its relationship id and only the target changes, so the document's
  // r:embed values for the first two pictures remain valid.
  EXPECT_NE(rels.find(rel("rId1", kImage, "media/image1.jpg")), std::string::npos) << rels;
  EXPECT_NE(rels.find(rel("rId2", kImage, "media/image2.jpg")), std::string::npos) << rels;
  EXPECT_NE(rels.find(rel("rId3", kImage, "media/image3.png")), std::string::npos) << rels;  // the header's too
  // Appending the closing tag to the search text checks that the new relationship is the last
  // child of the root.
  EXPECT_NE(rels.find(rel("rIdBlanko1", kImage, "media/blanko_photo2.jpg") + "</Relationships>"), std::string::npos);
  // Catches a relationship left pointing at a part that was removed or renamed; targets are
  // relative to the folder word/.
  for (const auto& [id, target] : rels_targets(rels).targets_by_id) {
    EXPECT_TRUE(p.contains("word/" + target)) << id << " → " << target;
  }
  const std::string doc = entry(p, "word/document.xml");
  // This picture started with a self-closing blip and r:embed="rId3"; it must now use the new
  // relationship, or it would go on showing the header's picture.
  EXPECT_NE(doc.find("<a:blip r:embed=\"rIdBlanko1\"></a:blip>"), std::string::npos);
  // The template had a:srcRect t="5" inside this blip and l="1" after it. The empty blip shows
  // that the inner one went, and the rest of the search text that the outer one was left alone.
  EXPECT_NE(doc.find("<a:blip r:embed=\"rId2\"></a:blip><a:srcRect l=\"1\"/>"), std::string::npos);  // crop inside gone
  // Without a content type for the jpg extension the new parts would have none declared, as the
  // template declares only rels, xml and png.
  EXPECT_NE(entry(p, "[Content_Types].xml").find("<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/></Types>"),
            std::string::npos);
  // The alternative texts are not consumed: all three placeholders can still be found in the
  // filled document.
  EXPECT_EQ(find_placeholders(doc, rels_targets(rels).targets_by_id).size(), 3u);
}

TEST_F(ImagePlaceholdersTest, UnusablePicturesLeaveThePackageAsItWas) {
  const fs::path docx = write_template();
  const std::string before = base::read_file(docx).value();
  testing::write_picture(dir_ / "a.gif", "GIF", 10, 10);
  std::ofstream(dir_ / "a.pdf") << "%PDF-1.4";
  auto warnings = apply_image_placeholders(docx, fields(),
                                           {{"photo1", (dir_ / "a.gif").string()}, {"photo2", (dir_ / "нет.jpg").string()}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  // Warnings are counted per picture, not per key: the GIF fails for both photo1 frames and the
  // missing file for the one photo2 frame. The absent photo3 value adds none.
  ASSERT_EQ(warnings->size(), 3u);  // photo1 twice, photo2 once
  // rfind with position 0 can match only at the start, so this is a prefix test; the reason in the
  // middle of the text is left open.
  EXPECT_EQ((*warnings)[0].rfind("Фото клиента: не удалось прочитать изображение: ", 0), 0u) << (*warnings)[0];
  EXPECT_TRUE((*warnings)[0].ends_with("; заглушка оставлена."));
  EXPECT_EQ((*warnings)[2], "photo2: не удалось открыть файл: файл или папка не найдены (No such file or directory); заглушка оставлена.");
  // With photo2 left out of the context its placeholder gives no warning, which leaves the two for
  // photo1.
  warnings = apply_image_placeholders(docx, fields(), {{"photo1", (dir_ / "a.pdf").string()}});
  ASSERT_TRUE(warnings.ok());
  EXPECT_EQ(warnings->size(), 2u);
  // Covers both calls above, since neither had a picture to put in.
  EXPECT_EQ(base::read_file(docx).value(), before);

  // Here the PDF stands in for the document itself. A package that cannot be read is an error of
  // the whole call, not a warning.
  auto failed = apply_image_placeholders(dir_ / "a.pdf", fields(), {});
  EXPECT_FALSE(failed.ok());
}

// A pipe given as a photo is answered at once, and a text file named .jpg is
// not called a format it is not.
TEST_F(ImagePlaceholdersTest, PipesAndMisnamedFilesAreWarnedAboutAtOnce) {
  const fs::path docx = write_template();
  const std::string before = base::read_file(docx).value();
  // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody does
  // here, so a plain open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.jpg").c_str(), 0600), 0);
  std::ofstream(dir_ / "text.jpg") << "просто текст, не картинка";
  auto warnings = apply_image_placeholders(
      docx, fields(), {{"photo1", (dir_ / "pipe.jpg").string()}, {"photo2", (dir_ / "text.jpg").string()}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  ASSERT_EQ(warnings->size(), 3u);  // photo1 twice, photo2 once
  EXPECT_NE((*warnings)[0].find("это не обычный файл"), std::string::npos) << (*warnings)[0];
  // Warning 2 belongs to photo2, the text file. JPEG is not in the list, since the file's own
  // extension may bring that name up.
  for (const char* format : {"ICO", "BMP", "PNG", "GIF", "TIFF", "WebP", "PDF"}) {
    EXPECT_EQ((*warnings)[2].find(format), std::string::npos) << (*warnings)[2];
  }
  EXPECT_EQ(base::read_file(docx).value(), before);
}

// Each accepted format in turn: LibreOffice converts every document, and the
// PDF holds JPEG pictures of the fitted sizes.
TEST_F(ImagePlaceholdersTest, DocumentsConvertWithPicturesOfTheFittedSizes) {
  // The names of the tools are checked first, so a machine without them skips the test rather than
  // failing it.
  if (const std::string tool = office_tools::missing_tool({"soffice", "pdfimages", "xmllint"}); !tool.empty()) {
    GTEST_SKIP() << tool << " is not installed";
  }
  const fs::path source = write_template();
  std::vector<fs::path> documents;
  for (const char* format : {"JPEG", "PNG", "TIFF", "WEBP", "BMP"}) {
    const fs::path picture = dir_ / (std::string("photo.") + format);
    testing::write_picture(picture, format, 640, 480, std::string(format) == "PNG");
    const fs::path docx = dir_ / (std::string("out_") + format + ".docx");
    // Each format starts from a fresh copy, so no document holds photos from an earlier round.
    fs::copy_file(source, docx);
    testing::write_oriented_jpeg(dir_ / "rotated.jpg", 800, 600, 6);
    auto warnings = apply_image_placeholders(
        docx, fields(), {{"photo1", picture.string()}, {"photo2", (dir_ / "rotated.jpg").string()}});
    ASSERT_TRUE(warnings.ok()) << warnings.error();
    EXPECT_TRUE(warnings->empty()) << format;
    EXPECT_EQ(office_tools::parts_well_formed(docx, dir_), "") << format;
    documents.push_back(docx);
  }
  // One conversion takes all five documents, instead of starting the office program once for each.
  ASSERT_EQ(office_tools::convert_all(documents, "pdf", dir_ / "pdf", dir_), "");
  for (const fs::path& docx : documents) {
    SCOPED_TRACE(docx.filename().string());
    const office_tools::ToolRun list =
        office_tools::run({"pdfimages", "-list", (dir_ / "pdf" / (docx.stem().string() + ".pdf")).string()});
    ASSERT_EQ(list.status, 0) << list.output;
    // page num type width height color comp bpc enc ...: the document's three
    // JPEG pictures (the header's stub is a PNG).
    std::multiset<std::string> jpegs;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream cols(line);
      std::string page, num, type, width, height, color, comp, bpc, enc;
      cols >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
      // The two heading lines of the listing drop out here as well, because their third column is
      // not "image".
      if (type == "image" && enc == "jpeg") jpegs.insert(width + "x" + height);
    }
    // The sizes follow the frames, with the longer side at 1600 pixels: 6 x 3 inches gives
    // 1600x800, 4.5 x 6 gives 1200x1600 and 6 x 6 gives 1600x1600. The 640 x 480 source does not
    // show in them.
    EXPECT_EQ(jpegs, (std::multiset<std::string>{"1600x800", "1200x1600", "1600x1600"})) << list.output;
  }
}

}  // namespace
}  // namespace image_placeholders
