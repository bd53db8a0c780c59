/*
 * Checks key listing against real .docx files written to a temporary data folder, first by path
 * and then through a class of the catalogue. write_docx builds an archive of two parts whose
 * single relationship, rId1, is the one that the markup from pic points at.
 */
#include "generation/images/image_keys.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/test_folder.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/temp_data_folder.h"
#include "zip/dos_time.h"
#include "zip/zip_writer.h"

namespace image_placeholders {
namespace {

namespace fs = std::filesystem;

// Returns void because the ASSERT macros need it; a failed one leaves this helper but not the
// calling test.
void write_docx(const fs::path& path, const std::string& document) {
  auto w = zip::ZipWriter::create(path, zip::DosTime{});
  ASSERT_TRUE(w.ok());
  const std::pair<const char*, std::string> entries[] = {
      {"word/document.xml", document},
      {"word/_rels/document.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
       "relationships/image\" Target=\"media/image1.png\"/></Relationships>"},
  };
  for (const auto& [name, content] : entries) {
    ASSERT_TRUE(w->start_file(name).ok());
    ASSERT_TRUE(w->write(content).ok());
  }
  ASSERT_TRUE(w->finish().ok());
}

std::string pic(const std::string& descr) {
  return "<wp:docPr id=\"1\" descr=\"" + descr + "\"/><a:blip r:embed=\"rId1\"/>";
}

TEST(ImageKeys, ListsAClassTemplatesKeysSorted) {
  catalogue::TempDataFolder data;
  const fs::path docx = data.root() / "шаблон.docx";
  // Four placeholders give three keys: the spaces inside the braces are dropped, case is kept and
  // the repeated photo1 collapses.
  write_docx(docx, pic("{{ photo2 }}") + pic("{{photo1}}") + pic("{{ Photo1 }}") + pic("{{photo1}}"));
  EXPECT_EQ(find_image_keys(docx), (std::set<std::string>{"Photo1", "photo1", "photo2"}));
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(data.root() / "plain.txt") << "не архив";
  EXPECT_TRUE(find_image_keys(data.root() / "plain.txt").empty());
  // The bytes FF FE never occur in UTF-8, so the whole document is refused although {{a}} follows
  // them.
  write_docx(data.root() / "bad.docx", "\xFF\xFE" + pic("{{a}}"));
  EXPECT_TRUE(find_image_keys(data.root() / "bad.docx").empty());

  const int64_t id = catalogue::create_class("Анкета").value();
  auto keys = image_keys(id);
  ASSERT_TRUE(keys.ok()) << keys.error();
  EXPECT_TRUE(keys->empty());  // no template yet
  // The path is stored in double quotes, and image_keys must still find the file.
  ASSERT_TRUE(catalogue::update_class(id, "Анкета", "", "\"" + docx.string() + "\"", "", false).ok());
  keys = image_keys(id);
  ASSERT_TRUE(keys.ok()) << keys.error();
  EXPECT_EQ(*keys, (std::vector<std::string>{"Photo1", "photo1", "photo2"}));
  ASSERT_TRUE(catalogue::update_class(id, "Анкета", "", (data.root() / "нет.docx").string(), "", false).ok());
  EXPECT_TRUE(image_keys(id).value().empty());
  EXPECT_FALSE(image_keys(id + 100).ok());
}

}  // namespace
}  // namespace image_placeholders
