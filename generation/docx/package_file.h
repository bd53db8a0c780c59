// Moving a package between a file and memory with the module's messages.
//
// read_package reads the whole file once and its ZIP directory; the entries
// stay compressed until a step reads them (zip/package.h). open_package
// does the same for a file already read. read_template and open_template
// also check a template before anything works on it: an OLE file (an old
// Word document, or one protected by a password) is refused with what it is
// and what to do (word_document.h), and every XML part (a name ending in
// ".xml" or ".rels") must be well-formed (xml_check.h), so a template that
// Word could not open never gives a document. write_package writes a
// package whole to a file: created, or truncated when it exists; or, given
// an open file, from its current offset on (the file stays open).
//
// Thread-safe: calls on different files are independent.
// Errors: a DocxError: "Не удалось открыть {path}: …", "Не удалось
// прочитать DOCX: …" (also for text parts beyond kMaxTextPartsSize), "Ошибка
// ZIP: …" and "Ошибка чтения ZIP: …" for an entry that cannot be read or for
// two entries of one name, "Шаблон повреждён: часть «…» не читается как XML:
// …" when reading; when writing, `create_lead_in` followed by the system's
// text, then "Ошибка чтения ZIP: …" (a damaged source entry), "Ошибка записи
// ZIP: …", "Ошибка записи файла: …" or "Не удалось завершить DOCX: …". What
// was written before a failure stays.
#ifndef BLANKO_GENERATION_DOCX_PACKAGE_FILE_H_
#define BLANKO_GENERATION_DOCX_PACKAGE_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "generation/docx/docx_error.h"
#include "zip/package.h"

namespace docx {

// The most that the parts edited as text ("word/" + "*.xml") may declare
// together. Filling, converting and scanning cost some ten times a part's
// size in memory and take up to a second per 10 MiB on a busy machine, so
// this keeps every command on a template within about a second to ten and
// well under 1 GiB; it is far beyond the text of any form (a 1,000-page
// document holds some 10 MiB of it). Media and other entries are not
// counted.
inline constexpr uint64_t kMaxTextPartsSize = uint64_t{64} << 20;

// Whether `name` is a part edited as text: "word/" + "*.xml".
bool is_text_part(std::string_view name);

// Refuses a package whose text parts declare more than kMaxTextPartsSize
// bytes together: "Не удалось прочитать DOCX: …".
base::Result<void, DocxError> check_text_parts_size(const zip::Package& package);

// Whether `name` is an XML part: it ends in ".xml" or ".rels", in any case.
bool is_xml_part(std::string_view name);

// Refuses a package with an XML part that is not well-formed, naming the part.
base::Result<void, DocxError> check_xml_parts(const zip::Package& package);

base::Result<zip::Package, DocxError> open_package(zip::ByteBuffer bytes);
base::Result<zip::Package, DocxError> read_package(const std::filesystem::path& path);
base::Result<zip::Package, DocxError> open_template(zip::ByteBuffer bytes);
base::Result<zip::Package, DocxError> read_template(const std::filesystem::path& path);

base::Result<void, DocxError> write_package(const zip::Package& package, const std::filesystem::path& path,
                                            const std::string& create_lead_in);
base::Result<void, DocxError> write_package(const zip::Package& package, int fd, const std::string& create_lead_in);

// Whether `text` holds `needle`; fast on parts of any size.
bool part_contains(std::string_view text, std::string_view needle);


// The DocxError "lead-in + detail".
inline base::Err<DocxError> docx_fail(std::string lead_in, const std::string& detail) {
  return base::Err<DocxError>{DocxError{std::move(lead_in) + detail}};
}

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_PACKAGE_FILE_H_
