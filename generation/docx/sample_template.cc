/*
 * Builds a small Word package from string constants and writes it as a ZIP archive.
 * create_demo_template picks the target and hands it to create_sample_template, which composes the
 * main part through document_part and paragraph before it opens the archive. Each entry is started
 * and then written, and finish comes last. The first step that fails ends the run with its error.
 */
#include "generation/docx/sample_template.h"

#include <system_error>

#include "base/system_error_text.h"
#include "base/trim.h"
#include "base/utf8.h"
#include "zip/dos_time.h"
#include "zip/zip_writer.h"
#include "core/paths.h"

namespace demo {
namespace {

// Used for the main part only. The two constants below repeat the declaration because adjacent
// string literals can be joined at compile time, but a named array cannot be joined to them.
constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The Override is needed because the Default for "xml" would give word/document.xml the plain type
// application/xml, and Word would not know it as a document.
constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    "\n"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    "\n"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    "\n"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    "\n"
    R"(</Types>)";

// The target is relative to the package root and must match the entry name that
// create_sample_template uses for the main part.
constexpr char kRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    "\n"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    "\n"
    R"(</Relationships>)";

// Sizes are in twentieths of a point, 1440 to the inch: 11906 is 210 mm and the left margin of
// 1701 is 30 mm. The section properties must be the last child of the body, so this constant also
// closes the body that document_part opens.
constexpr char kSection[] =
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1701" w:header="708" w:footer="708" w:gutter="0"/>)"
    R"(</w:sectPr></w:body>)";

// A null `style` means a paragraph without style properties.
struct SampleParagraph {
  const char* style;
  const char* text;
};

// Paragraphs appear in the document in this order, and the empty text makes a blank line. Each
// text becomes a single run, so no placeholder is split between runs.
constexpr SampleParagraph kParagraphs[] = {
    {"Heading1", "ДОГОВОР № {{ contract_number }}"},
    {nullptr, "г. Москва"},
    {nullptr, "Дата: {{ contract_date }} ({{ date_russian }})"},
    {nullptr, ""},
    {nullptr,
     "{{ company }}, в лице {{ director_title }} {{ director_genitive }}, именуемое в дальнейшем "
     "«Исполнитель», с одной стороны, и Заказчик, с другой стороны, заключили настоящий Договор о "
     "нижеследующем."},
    {nullptr, "ИНН: {{ inn }}"},
    {nullptr, "КПП: {{ kpp }}"},
    {nullptr, "ОГРН: {{ ogrn }}"},
    {nullptr, "Юридический адрес: {{ legal_address }}"},
    {nullptr, "Банк: {{ bank }}"},
    {nullptr, "Р/с: {{ account }}"},
    {nullptr, "К/с: {{ corr_account }}"},
    {nullptr, "БИК: {{ bik }}"},
    {nullptr, "Руководитель: {{ director }}"},
    {nullptr, "Сумма: {{ sum }} руб. ({{ sum_words }})"},
};

// Working byte by byte suits UTF-8, since every byte of a multi-byte character is 0x80 or above
// and cannot equal a markup character. The reserved size is a lower bound: each escape makes the
// text longer.
std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string document_part() {
  std::string body;
  for (const SampleParagraph& p : kParagraphs) {
    // Two calls are needed because a null pointer must not be turned into a string_view; a null
    // style takes the overload's default, no style.
    body += p.style ? paragraph(p.text, p.style) : paragraph(p.text);
  }
  return std::string(kDeclaration) + "\n" +
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
         "\n<w:body>" + body + kSection + "\n</w:document>";
}

}  // namespace

// `text` is escaped but `style` is written as given, so it must already be valid inside a
// double-quoted attribute.
std::string paragraph(std::string_view text, std::optional<std::string_view> style) {
  std::string out = "<w:p>";
  if (style) {
    out += R"(<w:pPr><w:pStyle w:val=")";
    out += *style;
    out += R"("/></w:pPr>)";
  }
  // Without xml:space="preserve" Word drops spaces at the start and end of the text.
  out += R"(<w:r><w:t xml:space="preserve">)";
  out += escape_text(text);
  out += "</w:t></w:r></w:p>";
  return out;
}

base::Status create_sample_template(const std::filesystem::path& path) {
  // A bare name such as "a.docx" has an empty parent, so there is no folder to create. Folders
  // that already exist are not an error.
  if (const auto parent = path.parent_path(); !parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return base::Error(base::system_error_text(ec));
  }
  // Must stay alive until the loop below ends, because `entries` only holds a view of it.
  const std::string document = document_part();
  auto writer = zip::ZipWriter::create(path, zip::dos_time_now());
  if (!writer.ok()) return base::Error("Не удалось создать " + path.string() + ": " + writer.error());
  const std::pair<const char*, std::string_view> entries[] = {
      {"[Content_Types].xml", kContentTypes},
      {"_rels/.rels", kRelationships},
      {"word/document.xml", document},
  };
  for (const auto& [name, content] : entries) {
    if (auto st = writer->start_file(name); !st.ok()) return base::Error("Ошибка ZIP: " + st.error());
    if (auto st = writer->write(content); !st.ok()) return base::Error("Ошибка записи: " + st.error());
  }
  // The archive counts as written only once this succeeds, since a ZIP file is read through the
  // directory at its end.
  if (auto st = writer->finish(); !st.ok()) {
    return base::Error("Не удалось завершить DOCX: " + st.error());
  }
  return {};
}

base::Result<std::string> create_demo_template(const std::optional<std::string>& path) {
  // Blankness is tested before the path is cleaned, so a path of spaces selects the default name.
  const std::filesystem::path target =
      path && !base::is_blank(*path)
          ? std::filesystem::path(paths::normalize_user_path(*path))
          : paths::documents_dir() / "demo_template.docx";
  if (auto st = create_sample_template(target); !st.ok()) return base::Error(st.error());
  // A file name on Linux may hold any bytes, so the path goes through valid_utf8 before it is
  // returned as text.
  return base::valid_utf8(target.string());
}

}  // namespace demo
