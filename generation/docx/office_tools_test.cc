// The filled sample template checked with outside tools: LibreOffice opens
// and converts it, pdftotext shows the values, unzip finds no damage and
// xmllint parses every rewritten part; LibreOffice shows a value in its
// placeholder's formatting and the text around it in its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zip/read_file.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/sample_template.h"
#include "generation/testing/office_tools.h"
#include "generation/testing/package.h"
#include "base/test_folder.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace docx {
namespace {

namespace fs = std::filesystem;

using office_tools::have;
using office_tools::run;
using office_tools::squeeze_spaces;
using office_tools::ToolRun;

using OfficeTools = base::FolderTest;

// Stops at the first missing tool, so a test that needs all four is skipped before it builds a
// file instead of failing halfway through.
bool have_tools() {
  for (const char* tool : {"soffice", "pdftotext", "unzip", "xmllint"}) {
    if (!have(tool)) return false;
  }
  return true;
}

// unzip finds no damage in the package and xmllint parses every part.
void check_package(const fs::path& package, const fs::path& dir) {
  // With -t unzip unpacks each entry in memory and compares its checksum, writing nothing to disk.
  const ToolRun test = run({"unzip", "-t", package.string()});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

  const std::string bytes = zip::read_file(package).value();
  auto reader = zip::ZipReader::open(bytes);
  // A fatal failure leaves only this helper, not the test that called it, so the caller goes on
  // with its own checks.
  ASSERT_TRUE(reader.ok());
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const std::string& name = reader->entries()[i].name;
    SCOPED_TRACE(name);
    // The first suffix takes in [Content_Types].xml as well as the parts under word/, the second
    // takes in _rels/.rels. The comparison is case-sensitive, and other entries are left to
    // unzip's checksum test.
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    // Part names contain slashes and would need subfolders, so the file is named by index: entry 2
    // becomes part2.xml. A second call with the same folder overwrites these files.
    const fs::path part = dir / ("part" + std::to_string(i) + ".xml");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before xmllint opens it; a named stream would have to be closed by hand. Binary
    // mode keeps the bytes as they were in the package.
    std::ofstream(part, std::ios::binary) << reader->read(i, reader->open_entry(i).value()).value();
    // With --noout the parsed tree is not echoed, so the output holds just the complaints. This
    // tests that the part is well-formed, not that it follows a schema.
    const ToolRun lint = run({"xmllint", "--noout", part.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
  }
}

// The document converted by LibreOffice to PDF and its text by pdftotext,
// runs of white space squeezed to one space. `raw` keeps the order in which
// the page draws its text, so text beside a box does not interleave with it.
std::string pdf_text(const fs::path& package, const fs::path& dir, bool raw = false) {
  const ToolRun convert = run({"soffice", "--headless", "--norestore",
                           "-env:UserInstallation=file://" + (dir / "profile").string(),
                           "--convert-to", "pdf", "--outdir", dir.string(), package.string()});
  // ASSERT_EQ cannot be used here because the function returns a string. A failed conversion is
  // recorded and the run still goes on to pdftotext.
  EXPECT_EQ(convert.status, 0) << convert.output;
  std::vector<std::string> args = {"pdftotext", "-enc", "UTF-8"};
  if (raw) args.push_back("-raw");
  // LibreOffice names its output after the input's stem, so filled.docx is read back as filled.pdf
  // from the same folder.
  args.push_back((dir / (package.stem().string() + ".pdf")).string());
  // A dash as the output name sends the text to standard output, from where it arrives in
  // text.output.
  args.push_back("-");
  const ToolRun text = run(args);
  EXPECT_EQ(text.status, 0) << text.output;
  // A value that the page wraps has a line break inside it. Squeezing turns the break into a
  // single space, so callers can search for the value as it was given, provided it has no double
  // spaces itself.
  return squeeze_spaces(text.output);
}

// The least package around a document part: its content types and the
// relationship that names it.
constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
// The target is relative to the package root and has to agree with both the entry name
// word/document.xml and the override in kContentTypes, which spells the same part with a leading
// slash.
constexpr char kPackageRels[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/></Relationships>)";

// Fills the sample template, then checks the result twice: as a package, entry by entry, and as a
// page, through the text of the converted PDF.
TEST_F(OfficeTools, FilledSampleOpensConvertsAndParses) {
  if (!have_tools()) GTEST_SKIP() << "LibreOffice, poppler-utils, unzip or xmllint is not installed";
  const fs::path& dir = dir_;
  // The company contains an ampersand and the address angle brackets. Written raw they would make
  // xmllint reject the part; escaped twice they would show up as entities in the PDF text, and the
  // search for the value would fail.
  const ValueMap values = {
      {"contract_number", "Д-2026/17"},
      {"contract_date", "17.12.2026"},
      {"date_russian", "17 декабря 2026 г."},
      {"company", "ООО «Рога & Копыта»"},
      {"director_title", "генерального директора"},
      {"director_genitive", "Петровой Анны Сергеевны"},
      {"inn", "7701234567"},
      {"kpp", "770101001"},
      {"ogrn", "1027700132195"},
      {"legal_address", "г. Москва, ул. <Тверская>, д. 1"},
      {"bank", "ПАО Сбербанк"},
      {"account", "40702810900000000001"},
      {"corr_account", "30101810400000000225"},
      {"bik", "044525225"},
      {"director", "Петрова Анна Сергеевна"},
      {"sum", "1 200,50"},
      {"sum_words", "Одна тысяча двести рублей 50 копеек"},
  };
  const fs::path sample = dir / "sample.docx";
  const fs::path filled = dir / "filled.docx";
  ASSERT_TRUE(demo::create_sample_template(sample).ok());
  auto warnings = render_docx(sample, filled, values);
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());

  // Done before the conversion, so a damaged package is reported with the name of the broken part
  // and not merely as text missing from the PDF.
  check_package(filled, dir);

  const std::string shown = pdf_text(filled, dir);
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    EXPECT_NE(shown.find(value), std::string::npos) << shown;
  }
  // Finding a value once does not prove that each place using it was filled. Leftover opening
  // braces reveal a placeholder that was passed over.
  EXPECT_EQ(shown.find("{{"), std::string::npos) << shown;
}

// A paragraph holding a text box, drawing and VML fallback, whose paragraph
// has a placeholder split over two runs, and a placeholder after the box.
constexpr char kTextBoxDocument[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:v="urn:schemas-microsoft-com:vml"><w:body><w:p>)"
    R"(<w:r><w:t xml:space="preserve">Перед рамкой. </w:t></w:r><w:r><mc:AlternateContent>)"
    R"(<mc:Choice Requires="wps"><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
    R"(<wp:extent cx="3200400" cy="914400"/><wp:docPr id="1" name="Надпись 1"/><a:graphic>)"
    R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp>)"
    R"(<wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="3200400" cy="914400"/></a:xfrm>)"
    R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>)"
    R"(<w:p><w:r><w:t xml:space="preserve">В рамке: {{ fi</w:t></w:r><w:r><w:t>o }}</w:t></w:r></w:p>)"
    R"(</w:txbxContent></wps:txbx><wps:bodyPr wrap="square" anchor="t"/></wps:wsp></a:graphicData></a:graphic>)"
    R"(</wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict>)"
    R"(<v:shape id="box1" type="#_x0000_t202" style="width:252pt;height:72pt"><v:textbox><w:txbxContent>)"
    R"(<w:p><w:r><w:t xml:space="preserve">В рамке: {{ fi</w:t></w:r><w:r><w:t>o }}</w:t></w:r></w:p>)"
    R"(</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>)"
    R"(<w:r><w:t xml:space="preserve"> После рамки: {{ sum }}</w:t></w:r></w:p>)"
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)";

TEST_F(OfficeTools, FillsATextBoxAndTheTextAfterIt) {
  if (!have_tools()) GTEST_SKIP() << "LibreOffice, poppler-utils, unzip or xmllint is not installed";
  const fs::path source = dir_ / "box.docx";
  const fs::path filled = dir_ / "box_filled.docx";
  {
    // The writer lives in its own block and is finished and destroyed before render_docx opens the
    // file.
    auto w = zip::ZipWriter::create(source, zip::DosTime{});
    ASSERT_TRUE(w.ok());
    // The order matters: the document part comes third, and the filled package is later read at
    // index 2.
    const std::pair<const char*, std::string> entries[] = {
        {"[Content_Types].xml",
         kContentTypes},
        {"_rels/.rels",
         kPackageRels},
        {"word/document.xml", kTextBoxDocument},
    };
    for (const auto& [name, content] : entries) {
      ASSERT_TRUE(w->start_file(name).ok());
      ASSERT_TRUE(w->write(content).ok());
    }
    ASSERT_TRUE(w->finish().ok());
  }
  // The box splits its key as "{{ fi" and "o }}", so the name looked up is "fio" once the runs are
  // joined and the inner spaces dropped.
  auto warnings = render_docx(source, filled, {{"fio", "Петров Пётр Петрович"}, {"sum", "1 000 руб."}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());
  check_package(filled, dir_);

  const std::string bytes = zip::read_file(filled).value();
  auto reader = zip::ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok());
  // Relies on the filled package keeping the entry order of the source, where index 2 is
  // word/document.xml.
  const std::string document = reader->read(2, reader->open_entry(2).value()).value();
  EXPECT_EQ(document.find("{{"), std::string::npos);
  // The whole value goes into the run where the placeholder begins. The second run, which held "o
  // }}", stays in place with empty text, so the run structure is unchanged.
  const std::string in_box = "В рамке: Петров Пётр Петрович</w:t></w:r><w:r><w:t></w:t></w:r></w:p></w:txbxContent>";
  const size_t drawing = document.find(in_box);
  ASSERT_NE(drawing, std::string::npos) << document;
  // Starting one byte past the first match finds the second copy. The drawing and the VML fallback
  // repeat the same paragraph, and a reader shows one or the other, so both must be filled.
  EXPECT_NE(document.find(in_box, drawing + 1), std::string::npos) << "the fallback copy";
  EXPECT_NE(document.find(">Перед рамкой. </w:t>"), std::string::npos) << document;
  // This placeholder belongs to the outer paragraph, which resumes after the box's own paragraphs.
  // The leading angle bracket shows that no text from the box has slipped in at the start of the
  // element.
  EXPECT_NE(document.find("> После рамки: 1 000 руб.</w:t>"), std::string::npos) << document;

  const std::string shown = pdf_text(filled, dir_, /*raw=*/true);
  for (const char* value : {"В рамке: Петров Пётр Петрович", "После рамки: 1 000 руб."}) {
    EXPECT_NE(shown.find(value), std::string::npos) << shown;
  }
}

// The commonest heading layouts, filled, read back by LibreOffice's text
// export: every tab and line break keeps its place and a value typed on two
// lines comes out on two lines.
TEST_F(OfficeTools, TabsAndLineBreaksKeepTheirPlaceInLibreOffice) {
  if (!have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  // The text is pasted into the markup unescaped, so it must not contain ampersands or angle
  // brackets.
  auto run_of = [](const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
  };
  const std::string tab = "<w:r><w:tab/></w:r>";
  // Each paragraph sets a different trap: a key split over two runs after two tabs, a placeholder
  // sharing its run with the text that follows, a line break inside the same run as a placeholder,
  // and a value that brings its own line break.
  const std::string body =
      "<w:p>" + run_of("г. Москва") + tab + tab + run_of("{{ da") + run_of("te }}") + "</w:p>" +
      "<w:p>" + run_of("Договор №") + tab + run_of("{{ number }} от") + tab + run_of("{{ date }}") + "</w:p>" +
      "<w:p><w:r><w:t xml:space=\"preserve\">Исполнитель: {{ who }}</w:t><w:br/><w:t>Подпись</w:t></w:r></w:p>" +
      "<w:p>" + run_of("{{ address }}") + "</w:p>";
  const fs::path source = dir_ / "heading.docx";
  const fs::path filled = dir_ / "heading_filled.docx";
  ASSERT_TRUE(test_package::write(
                  source,
                  {{"[Content_Types].xml",
                    kContentTypes},
                   {"_rels/.rels",
                    kPackageRels},
                   {"word/document.xml", test_package::document(body)}})
                  .ok());
  auto warnings = render_docx(source, filled,
                              {{"date", "15 марта 2026 г."},
                               {"number", "17/Б"},
                               {"who", "Петров П. П."},
                               {"address", "ул. Ленина, 1\nкв. 5"}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());
  check_package(filled, dir_);

  // The filter is named in full together with UTF8, so the encoding of the Cyrillic text does not
  // hang on the locale.
  const ToolRun convert = run({"soffice", "--headless", "--norestore",
                               "-env:UserInstallation=file://" + (dir_ / "profile").string(), "--convert-to",
                               "txt:Text (encoded):UTF8", "--outdir", dir_.string(), filled.string()});
  // Fatal, because without a conversion there is no text file for the next step to read.
  ASSERT_EQ(convert.status, 0) << convert.output;
  std::string text = zip::read_file(dir_ / "heading_filled.txt").value();
  // A byte order mark and carriage returns depend on the exporter, not on the template, so both
  // are removed before the exact comparison.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::erase(text, '\r');
  // The whole text is compared, so an extra or lost tab fails as well. A paragraph end and a line
  // break each export as one newline: four paragraphs, two of them with a break, give six lines.
  EXPECT_EQ(text,
            "г. Москва\t\t15 марта 2026 г.\n"
            "Договор №\t17/Б от\t15 марта 2026 г.\n"
            "Исполнитель: Петров П. П.\nПодпись\n"
            "ул. Ленина, 1\nкв. 5\n");
}

// A bold placeholder between plain and italic text, filled and exported by
// LibreOffice as HTML: the value comes out bold, the text after it italic,
// the text before it plain.
TEST_F(OfficeTools, AValueKeepsItsPlaceholdersFormattingInLibreOffice) {
  if (!have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  // The key is split over two bold runs, so the value must take its formatting from the
  // placeholder and not from the plain run before it or the italic one after.
  const std::string body =
      "<w:p><w:r><w:t xml:space=\"preserve\">Клиент: </w:t></w:r>"
      "<w:r><w:rPr><w:b/></w:rPr><w:t>{{ na</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>me }}</w:t></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:t>, далее «Клиент»</w:t></w:r></w:p>";
  const fs::path source = dir_ / "formats.docx";
  const fs::path filled = dir_ / "formats_filled.docx";
  ASSERT_TRUE(test_package::write(source, {{"[Content_Types].xml", kContentTypes},
                                           {"_rels/.rels", kPackageRels},
                                           {"word/document.xml", test_package::document(body)}})
                  .ok());
  auto warnings = render_docx(source, filled, {{"name", "ООО «Ромашка»"}});
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());

  const ToolRun convert = run({"soffice", "--headless", "--norestore",
                               "-env:UserInstallation=file://" + (dir_ / "profile").string(), "--convert-to", "html",
                               "--outdir", dir_.string(), filled.string()});
  ASSERT_EQ(convert.status, 0) << convert.output;
  // The HTML export may wrap its source lines anywhere between words, so white space is squeezed
  // before the search.
  const std::string html = squeeze_spaces(zip::read_file(dir_ / "formats_filled.html").value());
  // Matching across the tags also shows that the emptied second bold run leaves nothing between
  // the value and the italic text.
  EXPECT_NE(html.find("Клиент: <b>ООО «Ромашка»</b><i>, далее «Клиент»</i>"), std::string::npos) << html;
}

}  // namespace
}  // namespace docx
