// For tests: small .docx packages written from (name, content) pairs, and a
// package's entries read back.
//
// Entries are written in the order given, file entries with Deflate; a name
// ending in "/" becomes a directory entry. Not thread-safe.
#ifndef BLANKO_GENERATION_TESTING_PACKAGE_H_
#define BLANKO_GENERATION_TESTING_PACKAGE_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace test_package {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline base::Status write(const std::filesystem::path& path, const Entries& entries) {
  auto writer = zip::ZipWriter::create(path, zip::dos_time_now());
  if (!writer.ok()) return base::Error(writer.error());
  for (const auto& [name, content] : entries) {
    if (name.ends_with("/")) {
      if (auto st = writer->add_directory(name); !st.ok()) return st;
      continue;
    }
    if (auto st = writer->start_file(name); !st.ok()) return st;
    if (auto st = writer->write(content); !st.ok()) return st;
  }
  return writer->finish();
}

inline Entries read(const std::filesystem::path& path) {
  Entries entries;
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return entries;
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return entries;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    auto data = reader->open_entry(i);
    auto content = data.ok() ? reader->read(i, *data) : base::Result<std::string>(base::Error("?"));
    entries.emplace_back(reader->entries()[i].name, content.value_or(""));
  }
  return entries;
}

// The content-type table and package relationship of a Word package whose
// main part word/document.xml has `main_type`, followed by `parts`.
inline Entries word_package(
    Entries parts,
    const std::string& main_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml") {
  Entries entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" ContentType=\"" + main_type + "\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"word/document.xml\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\"/>"
       "</Relationships>"},
  };
  entries.insert(entries.end(), parts.begin(), parts.end());
  return entries;
}

// A document part whose body holds `body` and a section, with the
// namespaces of text, relationships, drawings and VML declared.
inline std::string document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
         " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
         " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
         " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
         " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
         " xmlns:v=\"urn:schemas-microsoft-com:vml\">"
         "<w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

// A paragraph with one run per text.
inline std::string paragraph(const std::vector<std::string>& runs) {
  std::string p = "<w:p>";
  for (const std::string& r : runs) p += "<w:r><w:t xml:space=\"preserve\">" + r + "</w:t></w:r>";
  return p + "</w:p>";
}

}  // namespace test_package

#endif  // BLANKO_GENERATION_TESTING_PACKAGE_H_
