/*
 * Runs render_docx on small archives built in a test folder and compares the result entry by entry
 * with the expected parts. The fixture writes template.docx, render_docx turns it into an output,
 * and the fixture unpacks that output through ZipReader, so the checks see what is really on disk.
 * Listing the folder afterwards shows whether a temporary file was left behind.
 */
#include "generation/docx/render_docx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "zip/read_file.h"
#include "base/test_folder.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace docx {
namespace {

namespace fs = std::filesystem;

// A name ending in "/" stands for a directory: write_package then ignores the content, so it stays
// empty here to match what is read back.
struct Entry {
  std::string name;
  std::string content;
};

class RenderDocxTest : public base::FolderTest {
 protected:
  // The path is the same on each call, so a second call in one test replaces the first archive.
  fs::path write_package(const std::vector<Entry>& entries) {
    const fs::path path = dir_ / "template.docx";
    auto w = zip::ZipWriter::create(path, zip::DosTime{});
    EXPECT_TRUE(w.ok());
    for (const Entry& e : entries) {
      if (e.name.ends_with("/")) {
        EXPECT_TRUE(w->add_directory(e.name).ok());
      } else {
        EXPECT_TRUE(w->start_file(e.name).ok());
        EXPECT_TRUE(w->write(e.content).ok());
      }
    }
    EXPECT_TRUE(w->finish().ok());
    return path;
  }

  static std::vector<Entry> read_package(const fs::path& path) {
    const std::string bytes = zip::read_file(path).value();
    auto reader = zip::ZipReader::open(bytes);
    EXPECT_TRUE(reader.ok());
    std::vector<Entry> out;
    for (size_t i = 0; i < reader->entries().size(); ++i) {
      // ZIP method 8 is Deflate and 0 is stored. Checking it here makes each test that reads an
      // archive back also prove that its files were compressed.
      EXPECT_EQ(reader->entries()[i].method, reader->entries()[i].is_directory() ? 0 : 8);
      out.push_back({reader->entries()[i].name,
                     reader->read(i, reader->open_entry(i).value()).value()});
    }
    return out;
  }

  // Directory iteration has no defined order, hence the sort before comparing with a fixed list.
  std::vector<std::string> files_in_dir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The key "name" is cut across two runs. The value goes into the run where the placeholder begins;
// the second run keeps its markup and only loses its text.
const std::string kPara = "<w:p><w:r><w:t>{{ n</w:t></w:r><w:r><w:t>ame }}</w:t></w:r></w:p>";
const std::string kFilled = "<w:p><w:r><w:t>Анна</w:t></w:r><w:r><w:t></w:t></w:r></w:p>";

TEST_F(RenderDocxTest, FillsWordPartsAndCopiesEverythingElse) {
  // The byte FF cannot occur in UTF-8, so fill_package passes over the whole part and even its
  // well-formed placeholder must survive.
  const std::string not_utf8 = "<w:p><w:r><w:t>{{ name }}\xFF</w:t></w:r></w:p>";
  const std::vector<Entry> source = {
      {"[Content_Types].xml", "<Types>{{ name }}</Types>"},
      {"word/", ""},
      {"word/document.xml", "<w:body>" + kPara + "<w:p><w:r><w:t>{{ lost }}</w:t></w:r></w:p></w:body>"},
      {"word/header1.xml", "<w:hdr>" + kPara + "</w:hdr>"},
      {"word/settings.xml", "<w:settings w:x=\"{{ name }}\"/>"},
      {"word/_rels/document.xml.rels", "<Relationships>{{ name }}</Relationships>"},
      {"word/broken.xml", not_utf8},
      {"word/Document.XML.bak", "{{ name }}"},
      {"docProps/core.xml", "<cp>{{ name }}</cp>"},
      {"customXml/item1.xml", "{{ name }}"},
      {"word/footer1.xml", "<w:ftr>" + kPara + "<w:p><w:r><w:t>{{ lost }}</w:t></w:r></w:p></w:ftr>"},
  };
  const fs::path out = dir_ / "out.docx";
  auto warnings = render_docx(write_package(source), out, {{"name", "Анна"}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  // The same key is missing in document.xml and in footer1.xml, and each placeholder gives its own
  // warning: repeats are not merged.
  EXPECT_EQ(*warnings, (std::vector<std::string>{"Нет значения для поля «lost».",
                                                 "Нет значения для поля «lost»."}));
  // Only entries 2, 3, 4 and 10 both match "word/" + "*.xml" and are valid UTF-8. The indices
  // follow the order of `source`, so an entry inserted there shifts them.
  std::vector<Entry> expected = source;
  expected[2].content = "<w:body>" + kFilled + "<w:p><w:r><w:t></w:t></w:r></w:p></w:body>";
  expected[3].content = "<w:hdr>" + kFilled + "</w:hdr>";
  expected[4].content = "<w:settings w:x=\"Анна\"/>";
  expected[10].content = "<w:ftr>" + kFilled + "<w:p><w:r><w:t></w:t></w:r></w:p></w:ftr>";
  const std::vector<Entry> got = read_package(out);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(got[i].name, expected[i].name);
    EXPECT_EQ(got[i].content, expected[i].content);
  }
  EXPECT_EQ(files_in_dir(), (std::vector<std::string>{"out.docx", "template.docx"}));
}

// Word splits a placeholder at its braces after an edit or a tracked
// insertion; no part holds "{{" as bytes then, and every part is filled.
TEST_F(RenderDocxTest, FillsPlaceholdersWhoseBracesLieInDifferentRuns) {
  // Four runs hold "{", "{", "name}" and "}". The value lands in the first, and the bold run keeps
  // its w:rPr though its text is emptied.
  const std::string split = "<w:p><w:r><w:t>{</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>{</w:t></w:r>"
                            "<w:r><w:t>name}</w:t></w:r><w:r><w:t>}</w:t></w:r></w:p>";
  const std::string filled = "<w:p><w:r><w:t>Анна</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t></w:t></w:r>"
                             "<w:r><w:t></w:t></w:r><w:r><w:t></w:t></w:r></w:p>";
  const std::string track = " w:id=\"1\" w:author=\"A\" w:date=\"2026-01-01T00:00:00Z\"";
  // Here the second brace sits inside a w:ins element, which must stay with its attributes after
  // the brace is gone.
  const std::string inserted = "<w:p><w:r><w:t>{</w:t></w:r><w:ins" + track + "><w:r><w:t>{</w:t></w:r></w:ins>"
                               "<w:r><w:t>name}}</w:t></w:r></w:p>";
  const std::string inserted_filled = "<w:p><w:r><w:t>Анна</w:t></w:r><w:ins" + track +
                                      "><w:r><w:t></w:t></w:r></w:ins><w:r><w:t></w:t></w:r></w:p>";
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"word/document.xml", "<w:body>" + split + "</w:body>", "<w:body>" + filled + "</w:body>"},
      {"word/header1.xml", "<w:hdr>" + split + "</w:hdr>", "<w:hdr>" + filled + "</w:hdr>"},
      {"word/footnotes.xml", "<w:footnotes><w:footnote w:id=\"1\">" + split + "</w:footnote></w:footnotes>",
       "<w:footnotes><w:footnote w:id=\"1\">" + filled + "</w:footnote></w:footnotes>"},
      {"word/comments.xml", "<w:comments><w:comment>" + inserted + "</w:comment></w:comments>",
       "<w:comments><w:comment>" + inserted_filled + "</w:comment></w:comments>"},
      {"word/footer1.xml", "<w:ftr><w:p><w:r><w:t>без полей</w:t></w:r></w:p></w:ftr>",
       "<w:ftr><w:p><w:r><w:t>без полей</w:t></w:r></w:p></w:ftr>"},
  };
  std::vector<Entry> source;
  for (const Case& c : cases) source.push_back({c.name, c.in});
  const fs::path out = dir_ / "out.docx";
  auto warnings = render_docx(write_package(source), out, {{"name", "Анна"}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());
  const std::vector<Entry> got = read_package(out);
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(got[i].content, cases[i].out);
  }
}

TEST_F(RenderDocxTest, ReplacesAnExistingOutputAndMayWriteOverItsSource) {
  const fs::path source = write_package({{"word/document.xml", kPara}});
  // Source and output are one path. This works because the package is read before the output file
  // is created, and the name is taken over only at commit.
  ASSERT_TRUE(render_docx(source, source, {{"name", "Анна"}}).ok());
  EXPECT_EQ(read_package(source)[0].content, kFilled);
  EXPECT_EQ(files_in_dir(), std::vector<std::string>{"template.docx"});
}

TEST_F(RenderDocxTest, FailuresNameTheirStepAndLeaveNoOutput) {
  const fs::path good = write_package({{"word/document.xml", kPara}});
  const fs::path not_zip = dir_ / "not_zip.docx";
  { std::ofstream(not_zip) << "просто текст"; }
  // An archive whose only entry is encrypted.
  std::string encrypted = zip::read_file(good).value();
  // The archive's first local header starts at offset 0 and its flags at byte 6; bit 0 marks an
  // encrypted entry.
  encrypted[6] = 1;                                   // local header flags
  // Counted from the end: 22 bytes of end record, 17 of the name "word/document.xml" and 46 of
  // fixed central header, then 8 forward to the flags. This holds only for a single entry with no
  // extra field and no comments.
  encrypted[encrypted.size() - 22 - 17 - 46 + 8] = 1;  // central header flags
  const fs::path locked = dir_ / "locked.docx";
  { std::ofstream(locked, std::ios::binary) << encrypted; }

  struct Case {
    const char* what;
    fs::path source, output;
    std::string error;
  };
  // The cases stop at different steps: opening the source, reading the ZIP directory, creating the
  // output file, and the entry check in fill_package, which comes before any output is created.
  const Case cases[] = {
      {"missing source", dir_ / "none.docx", dir_ / "out.docx",
       "Не удалось открыть " + (dir_ / "none.docx").string() + ": файл или папка не найдены (No such file or directory)"},
      {"not a ZIP", not_zip, dir_ / "out.docx",
       "Не удалось прочитать DOCX: файл не является ZIP-архивом (нет конца центрального каталога)"},
      {"no such output folder", good, dir_ / "nowhere" / "out.docx",
       "Не удалось создать " + (dir_ / "nowhere" / "out.docx").string() + ": файл или папка не найдены (No such file or directory)"},
      {"encrypted entry", locked, dir_ / "out.docx",
       "Ошибка ZIP: запись «word/document.xml» зашифрована"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty value map is harmless: a key without a value gives a warning, not an error, so it
    // cannot hide the failure under test.
    auto r = render_docx(c.source, c.output, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), c.error);
    EXPECT_FALSE(fs::exists(dir_ / "out.docx"));
  }
  // The check in the loop looks at one name only; this listing also catches a leftover under a
  // temporary name.
  EXPECT_EQ(files_in_dir(),
            (std::vector<std::string>{"locked.docx", "not_zip.docx", "template.docx"}));
}

}  // namespace
}  // namespace docx
