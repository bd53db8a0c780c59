/*
 * Loads DOCX packages into memory, checks them and writes them back out. Reading from a path leads
 * to opening from bytes, which limits the unpacked size of the text parts and checks the entry
 * names; the template variants also refuse OLE files beforehand and parse the XML parts
 * afterwards. The first failure ends the chain and comes back as a DocxError whose Russian lead-in
 * tells which stage failed. Both ways of writing share one helper that turns the failed step into
 * such a message.
 */
#include "generation/docx/package_file.h"

#include <string.h>

#include <cstdint>

#include "generation/docx/word_document.h"
#include "generation/docx/xml_check.h"
#include "zip/read_file.h"
#include "zip/zip_writer.h"

namespace docx {

// Compares raw bytes by length, so a zero byte in the text does not end the search and letter case
// counts.
bool part_contains(std::string_view text, std::string_view needle) {
  return ::memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr;
}

// Subfolders of word/ count too, but word/_rels/document.xml.rels does not, because of its suffix.
// Case matters here, unlike in is_xml_part.
bool is_text_part(std::string_view name) { return name.starts_with("word/") && name.ends_with(".xml"); }

base::Result<void, DocxError> check_text_parts_size(const zip::Package& package) {
  uint64_t total = 0;  // each entry is bounded, so the sum cannot wrap
  for (size_t i = 0; i < package.size(); ++i) {
    if (!package.is_directory(i) && is_text_part(package.name(i))) total += package.content_size(i);
  }
  // A total exactly at the limit is accepted.
  if (total <= kMaxTextPartsSize) return {};
  // Rounds up, so a total just over a whole number of megabytes is not shown as that number:
  // 1048577 bytes give 2, while 1048576 give 1.
  auto megabytes = [](uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " МБ"; };
  return docx_fail("Не удалось прочитать DOCX: ", "части word/*.xml слишком велики: в распакованном виде " +
                                                      megabytes(total) + ", допустимо не более " +
                                                      megabytes(kMaxTextPartsSize) + " в сумме");
}

bool is_xml_part(std::string_view name) {
  auto ends_with = [name](std::string_view suffix) {
    // Without this test the subtraction below would wrap around for a short name and substr would
    // throw.
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
      // Folds only ASCII letters, whatever the locale, and leaves UTF-8 bytes alone. Just the name
      // is folded, so the suffixes passed in must be lower case.
      const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
      if (c != suffix[i]) return false;
    }
    return true;
  };
  return ends_with(".xml") || ends_with(".rels");
}

base::Result<void, DocxError> check_xml_parts(const zip::Package& package) {
  std::string buffer;  // for a part too large to be kept for the next step
  for (size_t i = 0; i < package.size(); ++i) {
    if (package.is_directory(i) || !is_xml_part(package.name(i))) continue;
    if (auto st = package.check(i); !st.ok()) return docx_fail("Ошибка ZIP: ", st.error());
    // The content is used up within this pass, since the next read is handed the same buffer.
    auto content = package.read(i, buffer);
    if (!content.ok()) return docx_fail("Ошибка чтения ZIP: ", content.error());
    if (auto error = xml_syntax_error(*content)) {
      return docx_fail("Шаблон повреждён: часть «" + package.name(i) + "» не читается как XML: ", *error);
    }
  }
  return {};
}

base::Result<zip::Package, DocxError> open_package(zip::ByteBuffer bytes) {
  auto package = zip::Package::open(std::move(bytes));
  if (!package.ok()) return docx_fail("Не удалось прочитать DOCX: ", package.error());
  // The error already has its full text, so it is passed on without a second lead-in; it is
  // wrapped again only because the two Result types differ.
  if (auto st = check_text_parts_size(*package); !st.ok()) return base::Err<DocxError>{st.error()};
  if (auto st = package->check_names(); !st.ok()) return docx_fail("Ошибка чтения ZIP: ", st.error());
  return std::move(package).value();
}

base::Result<zip::Package, DocxError> read_package(const std::filesystem::path& path) {
  auto bytes = zip::read_archive(path);
  if (!bytes.ok()) return docx_fail("Не удалось открыть " + path.string() + ": ", bytes.error());
  return open_package(std::move(bytes).value());
}

base::Result<zip::Package, DocxError> open_template(zip::ByteBuffer bytes) {
  // Has to look at the bytes before they are moved into open_package on the next line.
  if (auto st = refuse_ole_file(bytes.view()); !st.ok()) return base::Err<DocxError>{st.error()};
  auto package = open_package(std::move(bytes));
  if (!package.ok()) return package;
  // Comes last because it reads every XML part in full, which is worth doing only once the size
  // limit and the names have passed.
  if (auto st = check_xml_parts(*package); !st.ok()) return base::Err<DocxError>{st.error()};
  return package;
}

base::Result<zip::Package, DocxError> read_template(const std::filesystem::path& path) {
  auto bytes = zip::read_archive(path);
  if (!bytes.ok()) return docx_fail("Не удалось открыть " + path.string() + ": ", bytes.error());
  return open_template(std::move(bytes).value());
}

namespace {

// Takes the writer still wrapped in its Result, so a failure to create it is reported here for
// both overloads, with the caller's own lead-in.
base::Result<void, DocxError> write_with(const zip::Package& package, base::Result<zip::ZipWriter> writer,
                                         const std::string& create_lead_in) {
  if (!writer.ok()) return docx_fail(create_lead_in, writer.error());
  auto written = package.write_to(*writer);
  if (written.ok()) return {};
  const zip::Package::WriteError& e = written.error();
  switch (e.step) {
    case zip::Package::WriteStep::kRead:
      return docx_fail("Ошибка чтения ZIP: ", e.text);
    case zip::Package::WriteStep::kStart:
      return docx_fail("Ошибка записи ZIP: ", e.text);
    case zip::Package::WriteStep::kWrite:
      return docx_fail("Ошибка записи файла: ", e.text);
    case zip::Package::WriteStep::kFinish:
      return docx_fail("Не удалось завершить DOCX: ", e.text);
  }
  // Reached only if the step matches none of the cases, so that every path returns an error.
  return docx_fail("Не удалось завершить DOCX: ", e.text);
}

}  // namespace

base::Result<void, DocxError> write_package(const zip::Package& package, const std::filesystem::path& path,
                                            const std::string& create_lead_in) {
  return write_with(package, zip::ZipWriter::create(path, zip::dos_time_now()), create_lead_in);
}

// Same as the overload for a path, but writes to a descriptor that the caller has already opened.
base::Result<void, DocxError> write_package(const zip::Package& package, int fd, const std::string& create_lead_in) {
  return write_with(package, zip::ZipWriter::create_on(fd, zip::dos_time_now()), create_lead_in);
}

}  // namespace docx
