// Templates of every shape, built here, through the scan and generation:
// each is refused with its text, the template byte for byte as it was and no
// document written, or gives a document (and, when the scan converts its
// controls, a template) that holds every entry of the template under its
// name, with every XML part well-formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue/classes.h"
#include "core/catalogue/temp_data_folder.h"
#include "generation/commands/generate_document.h"
#include "generation/docx/package_file.h"
#include "generation/docx/xml_check.h"
#include "generation/scan/scan_template.h"
#include "generation/testing/package.h"
#include "zip/read_file.h"

namespace generation {
namespace {

namespace fs = std::filesystem;
using test_package::Entries;

constexpr char kWordNs[] = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
constexpr char kDocumentType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr char kTemplateType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr char kSaveAsDocx[] = " Откройте его в Word и сохраните как документ Word (.docx) без пароля.";

// The text goes in unescaped, which lets a case pass a raw byte that is not UTF-8; callers must
// not pass a bare < or &.
std::string para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

std::string part(const std::string& root, const std::string& content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + root + kWordNs + ">" + content + "</w:" + root + ">";
}

// Holds both kinds of field: a block-level control tagged client, which the scan must turn into {{
// client }}, and a plain {{ city }} placeholder, for which the test gives generation a value.
const std::string kDocument = part("document", "<w:body><w:sdt><w:sdtPr><w:tag w:val=\"client\"/></w:sdtPr>"
                                               "<w:sdtContent>" + para("Клиент") + "</w:sdtContent></w:sdt>" +
                                               para("{{ city }}") + "<w:sectPr/></w:body>");

// The parts of a Word document besides the content types and the package
// relationship: 25 entries in all.
Entries word_parts(const std::string& footer = part("ftr", para("Подвал {{ city }}"))) {
  // The order matters to the cases below, which reach the main part as parts[0] and its
  // relationships as parts[1]. The picture is built with an explicit length of 10 because its last
  // two bytes are zero and would otherwise be lost.
  Entries parts = {
      {"word/document.xml", kDocument},
      {"word/_rels/document.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" "
       "Target=\"footer1.xml\"/></Relationships>"},
      {"word/footer1.xml", footer},
      {"word/header1.xml", part("hdr", para("Шапка"))},
      {"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"docProps/core.xml", "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"urn:cp\"/>"},
  };
  // Six parts above and these 17 make 23; the content types and the package relationship bring the
  // archive to the 25 that the end-record cases expect. word/header2.xml has to stay among them,
  // as the renaming cases look for that name.
  for (const char* name : {"styles", "settings", "numbering", "footnotes", "endnotes", "fontTable", "webSettings",
                           "comments", "people", "commentsExtended", "glossary/document", "theme/theme1",
                           "customizations", "stylesWithEffects", "header2", "footer2", "footer3"}) {
    parts.emplace_back(std::string("word/") + name + ".xml", part("root", ""));
  }
  return parts;
}

// The bytes of an archive of `entries`, written through `scratch`.
std::string archive(const fs::path& scratch, const Entries& entries) {
  // EXPECT is used because the ASSERT macros return without a value and can't stand in a function
  // that returns one. The bytes are read back at once, so the next call may reuse the same scratch
  // path.
  EXPECT_TRUE(test_package::write(scratch, entries).ok());
  return zip::read_file(scratch).value();
}

// Sets the entry count of the end record (no archive comment follows it).
std::string with_end_count(std::string bytes, uint16_t count) {
  // Without a comment the end record is the last 22 bytes of the file. Offsets 8 and 10 in it hold
  // the entry count for this disk and the total, each as two bytes, low byte first: a count of 4
  // is written as 04 00 in both places.
  for (size_t at : {bytes.size() - 22 + 8, bytes.size() - 22 + 10}) {
    bytes[at] = static_cast<char>(count & 0xFF);
    bytes[at + 1] = static_cast<char>(count >> 8);
  }
  return bytes;
}

// Renames an entry in both of its headers; the names are of one length.
std::string renamed(std::string bytes, const std::string& from, const std::string& to) {
  // Equal lengths keep the name-length fields and the stored offsets true, so the archive still
  // holds together around the new name. The search resumes past the replacement, so inserted text
  // isn't matched again.
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

// Keeps archive order and repeats, so comparing two results also catches an entry that was moved,
// doubled or dropped.
std::vector<std::string> names(const Entries& entries) {
  std::vector<std::string> out;
  for (const auto& [name, content] : entries) out.push_back(name);
  return out;
}

// Every entry of the template under its name, each XML part well-formed.
void expect_whole_and_sound(const fs::path& path, const Entries& template_entries) {
  const Entries got = test_package::read(path);
  EXPECT_EQ(names(got), names(template_entries));
  for (const auto& [name, content] : got) {
    if (!docx::is_xml_part(name)) continue;
    EXPECT_EQ(docx::xml_syntax_error(content), std::nullopt) << name;
  }
}

std::string content_types(const fs::path& path) {
  for (const auto& [name, content] : test_package::read(path)) {
    if (name == "[Content_Types].xml") return content;
  }
  // An archive without that entry gives an empty string, on which the caller's search for the
  // document type fails.
  return {};
}

int64_t make_class(const std::string& name, const fs::path& template_path) {
  const int64_t id = catalogue::create_class(name).value();
  EXPECT_TRUE(catalogue::update_class(id, name, "", template_path.string(), "{{ _class }}", false).ok());
  return id;
}

// Generation runs before the scan on the same file because a successful scan rewrites the
// template; the other way round, generation would no longer meet the control in its original form.
// Each case has its own folder, so whatever a run leaves behind can be listed exactly.
TEST(TemplateShapes, AreRefusedUntouchedOrGiveWholeSoundDocuments) {
  catalogue::TempDataFolder data;
  const fs::path scratch = data.root() / "scratch.docx";
  const std::string whole = archive(scratch, test_package::word_package(word_parts()));
  // Eight leading bytes and 504 zeros fill 512 bytes; the stream name follows in UTF-16, low byte
  // first, so each ASCII letter is followed by a zero byte and WordDocument takes 24 bytes.
  std::string old_document = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
  for (char c : std::string("WordDocument")) old_document += std::string{c, '\0'};
  // Starts as a copy, so it still contains the WordDocument name: the answer about the password
  // must win over the one about the old format.
  std::string encrypted = old_document;
  for (const char* stream : {"EncryptionInfo", "EncryptedPackage"}) {
    for (char c : std::string(stream)) encrypted += std::string{c, '\0'};
  }
  const std::string unreadable = "Не удалось прочитать DOCX: ";
  const std::string damaged = "Шаблон повреждён: часть ";

  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // both answers begin with it; empty: a document
  };
  // The first two cases expect a document and the rest a refusal. Where the expected text ends in
  // a colon, the detail that follows it is left unchecked.
  const Case cases[] = {
      {"a Word document", whole, ""},
      {"a Word template",
       archive(scratch, test_package::word_package(word_parts(), kTemplateType)), ""},
      {"end record counting 4 of 25", with_end_count(whole, 4),
       unreadable + "число записей в конце центрального каталога (4) не совпадает с числом записей в каталоге (25)"},
      {"end record counting none", with_end_count(whole, 0),
       unreadable + "число записей в конце центрального каталога (0) не совпадает с числом записей в каталоге (25)"},
      {"a name that climbs out", renamed(whole, "word/header2.xml", "../../../../xxxx"),
       unreadable + "имя записи «../../../../xxxx» содержит переход «..» в папку выше"},
      {"an absolute name", renamed(whole, "word/header2.xml", "/etc/cron.d/xyzw"),
       unreadable + "имя записи «/etc/cron.d/xyzw» начинается с корня"},
      {"a backslash", renamed(whole, "word/header2.xml", "word\\header2.xml"),
       unreadable + "имя записи «word\\header2.xml» содержит обратную косую черту"},
      {"a drive letter", renamed(whole, "word/header2.xml", "C:/w/header2.xml"),
       unreadable + "имя записи «C:/w/header2.xml» начинается с буквы диска"},
      {"a footer with a byte that is not UTF-8",
       archive(scratch, test_package::word_package(word_parts(part("ftr", para("Подвал \xFF"))))),
       damaged + "«word/footer1.xml» не читается как XML: данные не в кодировке UTF-8"},
      {"a main part cut short",
       archive(scratch, test_package::word_package(
                            [] {
                              Entries parts = word_parts();
                              // The second half takes the closing tags with it, so the root
                              // element is left open.
                              parts[0].second.resize(parts[0].second.size() / 2);
                              return parts;
                            }())),
       damaged + "«word/document.xml» не читается как XML: "},
      {"relationships that do not parse",
       archive(scratch, test_package::word_package([] {
         Entries parts = word_parts();
         parts[1].second += "<";
         return parts;
       }())),
       damaged + "«word/_rels/document.xml.rels» не читается как XML: "},
      {"an OpenDocument text",
       archive(scratch, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                         {"content.xml", "<office:document-content xmlns:office=\"urn:o\">{{ city }}"
                                         "</office:document-content>"},
                         {"META-INF/manifest.xml", "<manifest/>"}}),
       "Шаблон — документ OpenDocument (.odt), а не документ Word." + std::string(kSaveAsDocx)},
      {"another ZIP archive", archive(scratch, {{"readme.txt", "{{ city }}"}}),
       "Шаблон — не документ Word: в нём нет основной части документа Word." + std::string(kSaveAsDocx)},
      {"an old Word document", old_document,
       "Шаблон — документ Word старого формата (.doc) или другой файл Office старого формата, а не .docx." +
           std::string(kSaveAsDocx)},
      {"a document with a password", encrypted,
       "Шаблон защищён паролем: Word хранит такой документ зашифрованным, и прочитать его нельзя. "
       "Откройте его в Word, снимите пароль и сохраните как документ Word (.docx)."},
      {"a document with macros",
       archive(scratch, test_package::word_package(word_parts(), "application/vnd.ms-word.document.macroEnabled.main+xml")),
       "Шаблон — документ Word с макросами (.docm или .dotm): такие шаблоны не поддерживаются." +
           std::string(kSaveAsDocx)},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = data.root() / ("case" + std::to_string(++index));
    fs::create_directories(folder);
    const fs::path path = folder / "template.docx";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(path, std::ios::binary) << c.bytes;
    const fs::path out = folder / "out";
    const int64_t id = make_class(c.what, path);
    const Entries before = test_package::read(path);

    auto generated = generate_document(id, {{"city", "Тверь"}}, out.string());
    if (c.error.empty()) {
      ASSERT_TRUE(generated.ok()) << generated.error();
      expect_whole_and_sound(generated->output, before);
      // The second case packs its template with kTemplateType, so this shows that generation
      // changes the type and doesn't just copy the entry.
      const std::string types = content_types(generated->output);
      EXPECT_NE(types.find(kDocumentType), std::string::npos) << types;
      EXPECT_EQ(types.find(kTemplateType), std::string::npos) << types;
    } else {
      ASSERT_FALSE(generated.ok());
      EXPECT_TRUE(generated.error().starts_with(c.error)) << generated.error();
      // An empty output folder passes here, but the listing at the end of the loop also requires
      // that no out folder exists after a refusal.
      EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
    }
    // Checked after a success too: generation must not write to the template, whose control is
    // still to be converted by the scan.
    EXPECT_EQ(zip::read_file(path).value(), c.bytes);

    auto scanned = scan::scan_template(id, std::nullopt);
    if (c.error.empty()) {
      ASSERT_TRUE(scanned.ok()) << scanned.error();
      // The control was converted in the template itself, which keeps
      // every entry and its own content types.
      expect_whole_and_sound(path, before);
      const Entries after = test_package::read(path);
      EXPECT_EQ(after[0], before[0]);
      // word_package puts two entries ahead of those from word_parts(), so index 2 is the main
      // part, where the control was.
      EXPECT_NE(after[2].second.find("{{ client }}"), std::string::npos) << after[2].second;
    } else {
      ASSERT_FALSE(scanned.ok());
      EXPECT_TRUE(scanned.error().starts_with(c.error)) << scanned.error();
      EXPECT_EQ(zip::read_file(path).value(), c.bytes);
    }
    // Directory iteration has no set order, hence the sort before comparing. A working file left
    // beside the template, such as the one a conversion writes there, would show up as an extra
    // name.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (c.error.empty() ? std::vector<std::string>{"out", "template.docx"}
                                     : std::vector<std::string>{"template.docx"}));
  }
}

}  // namespace
}  // namespace generation
