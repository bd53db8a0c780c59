// Generation over templates built the way real ones are: tables, headers and
// footers, footnotes, a text box, tracked changes, fields, bookmarks and
// content controls of every kind, and the same template once more after
// LibreOffice has saved it.
#include "generation/commands/generate_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue/classes.h"
#include "core/catalogue/temp_data_folder.h"
#include "generation/testing/office_tools.h"
#include "generation/images/image_keys.h"
#include "generation/scan/scan_template.h"
#include "generation/testing/package.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"

namespace generation {
namespace {

namespace fs = std::filesystem;

// Starts with a space because it is appended straight after an element name such as "<w:document".
// The document, header, footer and footnotes parts all use it; the v prefix serves the text box.
constexpr const char* kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml")";

// Wraps content in a content control. The caller chooses content that fits the place: runs inside
// a paragraph, whole paragraphs in the body, or a table cell inside a row. An empty tag leaves the
// w:tag element out altogether.
std::string control(const std::string& tag, const std::string& content) {
  return "<w:sdt><w:sdtPr>" + (tag.empty() ? std::string() : "<w:tag w:val=\"" + tag + "\"/>") +
         "</w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

// xml:space="preserve" keeps blanks at the ends, as in "Клиент: ". The text goes in unescaped, so
// it must not contain characters special to XML, such as & or <.
std::string text_run(const std::string& text) {
  return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string para(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }

// Apart from inner_ignored, each tag and placeholder key used here must also stand in kKeys, or it
// gets no value and the test that expects no warnings fails. The relationship ids rId2 and rId3
// and the footnote id 1 must match the parts that write_rich_template adds.
std::string document_xml() {
  const std::string cell_props = "<w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>";
  // Begins with a space, as it follows the id attribute of both the insertion and the deletion.
  const std::string track = " w:author=\"Автор\" w:date=\"2026-01-01T00:00:00Z\"";
  // Two places are easy to break when editing. "{{ total }}" is split over two runs with different
  // formatting, so filling has to join text across runs. The signer control holds another tagged
  // control, whose text must vanish when the outer value replaces the content.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document") +
         kNamespaces + "><w:body>" +
         // inline and block controls
         para(text_run("Клиент: ") +
              control("client", "<w:r><w:rPr><w:b/></w:rPr><w:t>Нажмите здесь</w:t></w:r>")) +
         control("contract_number", para(text_run("Номер"))) +
         // a table: a control around a cell, one inside a cell, a split placeholder
         "<w:tbl><w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>"
         "<w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr>" +
         control("amount", "<w:tc>" + cell_props + para(text_run("сумма")) + "</w:tc>") +
         "<w:tc>" + cell_props + control("city", para(text_run("город"))) + "</w:tc></w:tr><w:tr>" +
         "<w:tc>" + cell_props + para(text_run("Итого: {{ to") + "<w:r><w:rPr><w:i/></w:rPr><w:t>tal }}</w:t></w:r>") +
         "</w:tc><w:tc>" + cell_props + para(text_run("Город: {{ city }}")) + "</w:tc></w:tr></w:tbl>" +
         // nested controls: untagged outside, tagged inside; tagged outside
         control("", para(text_run("Директор: ") + control("director", text_run("ФИО")))) +
         control("signer", para(control("inner_ignored", text_run("внутри")))) +
         // a bookmark, fields, tracked changes, a footnote
         para("<w:bookmarkStart w:id=\"0\" w:name=\"mark\"/>" + text_run("Закладка: {{ bookmark_value }}") +
              "<w:bookmarkEnd w:id=\"0\"/>") +
         para(text_run("Страница ") + "<w:fldSimple w:instr=\" PAGE \">" + text_run("1") +
              "</w:fldSimple>" + text_run(" из ") +
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
              " NUMPAGES </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
              text_run("1") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
              text_run(", поле: {{ field_value }}")) +
         para(text_run("Правка: ") + "<w:ins w:id=\"1\"" + track + ">" + text_run("{{ inserted }}") +
              "</w:ins><w:del w:id=\"2\"" + track + "><w:r><w:delText>удалено</w:delText></w:r></w:del>") +
         para(text_run("Сноска") +
              "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"1\"/></w:r>") +
         // a text box with a placeholder and a control
         para("<w:r><w:pict><v:shape id=\"box\" style=\"width:300pt;height:60pt\"><v:textbox>"
              "<w:txbxContent>" + para(text_run("Рамка: {{ boxed }}")) +
              control("box_cc", para(text_run("x"))) +
              "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>") +
         "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
         "<w:footerReference w:type=\"default\" r:id=\"rId3\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
         "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\""
         " w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

// A package of the document, a header, a footer and footnotes.
void write_rich_template(const fs::path& path) {
  // The common start of the content types; each override adds its own ending, for example
  // "header+xml".
  const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" ContentType=\"" + main + "document.main+xml\"/>"
       "<Override PartName=\"/word/header1.xml\" ContentType=\"" + main + "header+xml\"/>"
       "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + main + "footer+xml\"/>"
       "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" + main + "footnotes+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {"word/_rels/document.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" Target=\"footnotes.xml\"/></Relationships>"},
      {"word/document.xml", document_xml()},
      {"word/header1.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr") + kNamespaces + ">" +
                               para(text_run("Шапка: {{ company }}")) +
                               control("header_cc", para(text_run("x"))) + "</w:hdr>"},
      {"word/footer1.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:ftr") + kNamespaces + ">" +
                               para(text_run("Подвал {{ footer_value }} ") + "<w:fldSimple w:instr=\" PAGE \">" +
                                    text_run("1") + "</w:fldSimple>") + "</w:ftr>"},
      {"word/footnotes.xml",
       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:footnotes") + kNamespaces + ">"
       "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
       "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>"
       "<w:footnote w:id=\"1\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteRef/></w:r>" +
           text_run(" Примечание: {{ note }}") + "</w:p></w:footnote></w:footnotes>"},
  };
  // A failed ASSERT leaves only this function, not the calling test, which would then go on
  // without a usable template.
  ASSERT_TRUE(test_package::write(path, entries).ok());
}

// The keys of the rich template, each with a value from values(). No key is the beginning of
// another, so finding "val-" plus one key in the text cannot be satisfied by the value of a
// different key.
const std::vector<std::string> kKeys = {
    "client",      "contract_number", "amount",   "city",      "total",  "director",
    "signer",      "bookmark_value",  "field_value", "inserted", "note", "company",
    "footer_value", "header_cc",      "boxed",    "box_cc"};

// Each value names its key, for example city becomes "val-city", so a value that landed in the
// wrong place or is missing can be told from the text alone.
context::ValueMap values() {
  context::ValueMap v;
  for (const std::string& key : kKeys) v[key] = "val-" + key;
  return v;
}

// Registers a class whose file name pattern is just the class name, so class "ours" generates
// ours.docx and tests can name the output beforehand. The callers create a TempDataFolder first
// and keep it for the whole test.
int64_t make_class(const std::string& name, const fs::path& template_path) {
  const int64_t id = catalogue::create_class(name).value();
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns the id.
  EXPECT_TRUE(catalogue::update_class(id, name, "", template_path.string(), "{{ _class }}", false).ok());
  return id;
}

TEST(GenerateRealWorldTemplates, FillsEveryKindOfPlaceAndStaysSound) {
  // The check comes before any setup. GTEST_SKIP returns from the test, so a machine without one
  // of the tools reports a skip and not a failure.
  if (std::string tool = office_tools::missing_tool({"soffice", "pdftotext", "xmllint"}); !tool.empty()) {
    GTEST_SKIP() << tool << " is not installed";
  }
  catalogue::TempDataFolder data;
  const fs::path root = data.root();
  const fs::path rich = root / "rich.docx";
  write_rich_template(rich);
  // LibreOffice saves its own rendering of the same template.
  ASSERT_EQ(office_tools::convert_all({rich}, "docx", root / "lo", root), "");
  // The converted copy keeps its base name, which is why it goes to a folder of its own and does
  // not overwrite the source.
  const fs::path saved = root / "lo" / "rich.docx";
  ASSERT_TRUE(fs::exists(saved));

  // Not created here: generate_document makes the folder itself. Both generations write into it,
  // kept apart by their class names.
  const fs::path out = root / "out";
  auto ours = generate_document(make_class("ours", rich), values(), out.string());
  ASSERT_TRUE(ours.ok()) << ours.error();
  // An empty list shows that every placeholder got a value and that the control nested inside
  // signer raised no complaint. The copy saved by LibreOffice is not held to this.
  EXPECT_EQ(ours->warnings, std::vector<std::string>{});
  auto theirs = generate_document(make_class("saved", saved), values(), out.string());
  ASSERT_TRUE(theirs.ok()) << theirs.error();

  for (const auto& result : {*ours, *theirs}) {
    SCOPED_TRACE(result.filename);
    // The helper answers with an empty string when it finds nothing wrong, so a failure prints its
    // findings.
    EXPECT_EQ(office_tools::parts_well_formed(result.output, root), "");
  }
  ASSERT_EQ(office_tools::convert_all({ours->output, theirs->output}, "pdf", root / "pdf", root), "");

  // The PDF takes its name from the document. Its text shows what a reader would see, so a value
  // that was written into the XML but is not displayed fails here.
  const std::string text = office_tools::text_of_pdf(root / "pdf" / "ours.pdf");
  for (const std::string& key : kKeys) {
    EXPECT_NE(text.find("val-" + key), std::string::npos) << key << "\n" << text;
  }
  EXPECT_EQ(text.find("{{"), std::string::npos) << text;
  // This word stood in the control nested inside signer; it may not survive once the outer control
  // is filled.
  EXPECT_EQ(text.find("внутри"), std::string::npos) << text;
  // Page numbers show once, where their fields stand (white space is squeezed).
  for (const char* line : {" Страница 1 из 1, поле: val-field_value ", " Подвал val-footer_value 1 "}) {
    // The digits come from the PAGE and NUMPAGES fields, not from values, so the text must fit on
    // one page. A filling step that destroyed a field or repeated its stored result would change
    // "1 из 1".
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }

  // Whatever LibreOffice made of the controls, the typed placeholders are
  // filled and nothing is left unfilled.
  const std::string saved_text = office_tools::text_of_pdf(root / "pdf" / "saved.pdf");
  for (const char* key : {"total", "city", "bookmark_value", "field_value", "inserted", "note",
                          "company", "footer_value"}) {
    // Keys that only a content control carries are not looked for in this copy, since their fate
    // depends on how the controls were saved. city is listed because it also occurs as a typed
    // placeholder.
    EXPECT_NE(saved_text.find(std::string("val-") + key), std::string::npos) << key << "\n" << saved_text;
  }
  EXPECT_EQ(saved_text.find("{{"), std::string::npos) << saved_text;

  std::vector<std::string> left;
  // Directory order is unspecified, hence the sort below. The exact comparison also proves that
  // neither run left a working file behind.
  for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ours.docx", "saved.docx"}));
}

// A template path that names a pipe, a device or a folder is answered at
// once by every command that opens templates (a pipe without a writer would
// otherwise block them for ever).
// Flips one bit of the CRC-32 that both headers of the entry `name` declare.
void damage_crc(const fs::path& path, const std::string& name) {
  // The whole archive is patched in memory. Both headers get the same change, so they still agree
  // with each other and only the comparison with the entry's data can reveal the damage.
  std::string bytes = zip::read_file(path).value();
  auto reader = zip::ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok());
  for (const zip::ZipEntry& e : reader->entries()) {
    // In a ZIP local header the CRC-32 starts 14 bytes after the signature. Flipping one bit is
    // enough to make it differ from the correct sum.
    if (e.name == name) bytes[e.local_header_offset + 14] ^= 1;
  }
  const std::string central = std::string("PK\x01\x02", 4);
  // Walks the central directory by its record signature. In each record the CRC is at offset 16,
  // the name length at 28 and the name itself at 46.
  for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 1)) {
    // Little-endian, two bytes: 13 00 in hexadecimal gives 19, the length of
    // "[Content_Types].xml". Without the casts a byte of 0x80 or more could turn negative where
    // char is signed and spoil the sum.
    const size_t name_len = static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
    if (bytes.compare(at + 46, name_len, name) == 0) bytes[at + 16] ^= 1;
  }
  // The temporary stream closes at the end of the statement, so the damaged file is complete when
  // the caller reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A damaged template never gives a document: an entry that no step changes
// is copied as it stands but still checked, and two parts of one name are
// refused. Nothing is left in the output folder, and the scan, which would
// rewrite the template to convert its controls, leaves it as it was.
TEST(GenerateDamagedTemplates, AreRefusedAndNothingIsWritten) {
  catalogue::TempDataFolder data;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string error;
  };
  // Contains both a tagged control and a typed placeholder, so generation and scan would each have
  // something to change in this part. The damage in the first two cases lies in other entries.
  const std::string body = test_package::document(control("client", test_package::paragraph({"x"})) +
                                                   test_package::paragraph({"{{ city }}"}));
  const Case cases[] = {
      {"copied part with a bad CRC",
       [&](const fs::path& p) {
         // A failed ASSERT returns from the lambda alone, so the damage step is skipped but the
         // loop over the cases carries on.
         ASSERT_TRUE(test_package::write(p, {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", body}}).ok());
         damage_crc(p, "[Content_Types].xml");
       },
       "Ошибка чтения ZIP: запись «[Content_Types].xml»: неверная контрольная сумма CRC-32"},
      {"copied picture with a bad CRC",
       [&](const fs::path& p) {
         ASSERT_TRUE(test_package::write(p, test_package::word_package({{"word/document.xml", body},
                                                                          {"word/media/image1.png", "PNG"}}))
                         .ok());
         damage_crc(p, "word/media/image1.png");
       },
       "Ошибка чтения ZIP: запись «word/media/image1.png»: неверная контрольная сумма CRC-32"},
      {"one part twice",
       [&](const fs::path& p) {
         // The names differ only in the capital D. They count as one part because part names are
         // compared without regard to case, and the message quotes the second spelling.
         ASSERT_TRUE(test_package::write(p, {{"word/document.xml", body}, {"word/Document.xml", body}}).ok());
       },
       "Ошибка чтения ZIP: две записи с именем «word/Document.xml»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works in a folder named after it, so files from one case cannot affect the checks
    // of the next.
    const fs::path folder = data.root() / c.what;
    fs::create_directories(folder);
    const fs::path path = folder / "template.docx";
    c.make(path);
    // Read after the damage was done, as this is the state that the scan must leave untouched.
    const std::string before = zip::read_file(path).value();
    const int64_t id = make_class(c.what, path);
    auto generated = generate_document(id, values(), (folder / "out").string());
    ASSERT_FALSE(generated.ok());
    EXPECT_EQ(generated.error(), c.error);
    // Both outcomes are allowed: generate_document creates the folder after checking the template
    // but before writing the package, so a refusal during writing leaves the folder empty.
    EXPECT_TRUE(!fs::exists(folder / "out") || fs::is_empty(folder / "out"));
    auto scanned = scan::scan_template(id, std::nullopt);
    ASSERT_FALSE(scanned.ok());
    // The scan must report the very same text as the generation, without a lead-in of its own.
    EXPECT_EQ(scanned.error(), c.error);
    EXPECT_EQ(zip::read_file(path).value(), before);
    // Looks beside the template as well, where a rewrite that was given up might have left a
    // temporary file.
    for (const auto& e : fs::directory_iterator(folder)) {
      EXPECT_TRUE(e.path().filename() == "template.docx" || e.path().filename() == "out") << e.path();
    }
  }
}

// A generation leaves only its document, and clears the working files that
// a crashed run left in the output folder over an hour ago.
TEST(GenerateWorkingFiles, CrashLeftoversGoAndNothingElseStays) {
  catalogue::TempDataFolder data;
  const fs::path path = data.root() / "plain.docx";
  ASSERT_TRUE(test_package::write(path, test_package::word_package({{"word/document.xml",
                                                                    test_package::document(test_package::paragraph({"{{ city }}"}))}}))
                  .ok());
  const fs::path out = data.root() / "out";
  fs::create_directories(out);
  // Both names have the shape of a working file: the prefix, eight hexadecimal digits and the
  // extension. Only their age will tell them apart.
  for (const char* name : {".blanko_work_0123abcd.docx", ".blanko_work_89abcdef.docx"}) {
    std::ofstream(out / name) << "x";
  }
  // Two hours is past the one-hour limit, so this file must go. The other one has just been
  // written and must stay, since it could belong to a generation still running.
  fs::last_write_time(out / ".blanko_work_0123abcd.docx", fs::file_time_type::clock::now() - std::chrono::hours(2));
  auto generated = generate_document(make_class("plain", path), values(), out.string());
  ASSERT_TRUE(generated.ok()) << generated.error();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The sorted order is fixed, as a leading dot comes before letters. The document's name is taken
  // from the result, so this also checks that the reported path is where the file really is.
  EXPECT_EQ(names, (std::vector<std::string>{".blanko_work_89abcdef.docx", fs::path(generated->output).filename().string()}));
}

TEST(GenerateSpecialFiles, TemplatesThatAreNoRegularFileAnswerAtOnce) {
  catalogue::TempDataFolder data;
  const fs::path pipe = data.root() / "pipe.docx";
  // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
  // test here rather than fail it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = data.root() / "folder.docx";
  fs::create_directories(folder);
  const std::string not_regular = "это не обычный файл (канал, сокет или устройство)";
  struct Case {
    fs::path path;
    std::string generate_error;
    std::string scan_error;
  };
  // All three paths exist, so generate_document gets past its check for a missing template and the
  // refusal comes from reading. The device would supply bytes without end. A folder has a message
  // of its own, and the scan puts the path in its lead-in where generation does not.
  const Case cases[] = {
      {pipe, "Не удалось скопировать шаблон: " + not_regular, "Не удалось открыть " + pipe.string() + ": " + not_regular},
      {"/dev/zero", "Не удалось скопировать шаблон: " + not_regular, "Не удалось открыть /dev/zero: " + not_regular},
      {folder, "Не удалось скопировать шаблон: это папка, а не файл (Is a directory)",
       "Не удалось открыть " + folder.string() + ": это папка, а не файл (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int64_t id = make_class(c.path.filename().string(), c.path);
    auto generated = generate_document(id, values(), (data.root() / "out").string());
    ASSERT_FALSE(generated.ok());
    EXPECT_EQ(generated.error(), c.generate_error);
    auto scanned = scan::scan_template(id, std::nullopt);
    ASSERT_FALSE(scanned.ok());
    EXPECT_EQ(scanned.error(), c.scan_error);
    // Looking up picture keys treats such a template as having none: it succeeds with an empty
    // list instead of passing on an error.
    EXPECT_EQ(image_placeholders::image_keys(id).value(), std::vector<std::string>{});
  }
  // Checked once after all cases: the template is refused before the output folder would be
  // created, so not even an empty one may exist.
  EXPECT_FALSE(fs::exists(data.root() / "out"));
}

}  // namespace
}  // namespace generation
