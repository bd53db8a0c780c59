// Moving a package between a file and memory with the module's messages.
//
// read_package reads the whole file once and its ZIP directory; the entries
// stay compressed until a step reads them (zip/package.h). write_package
// writes a package whole to a file: created, or truncated when it exists.
//
// Thread-safe: calls on different files are independent.
// Errors: a DocxError: "Не удалось открыть {path}: …", "Не удалось
// прочитать DOCX: …" (also for text parts beyond kMaxTextPartsSize) and,
// for two entries of one name, "Ошибка чтения ZIP: …" when reading; when writing, `create_lead_in` followed by the system's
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

base::Result<zip::Package, DocxError> read_package(const std::filesystem::path& path);

base::Result<void, DocxError> write_package(const zip::Package& package, const std::filesystem::path& path,
                                            const std::string& create_lead_in);

// Whether `text` holds `needle`; fast on parts of any size.
bool part_contains(std::string_view text, std::string_view needle);

// Whether `text` is valid UTF-8, with runs of ASCII checked eight bytes at a
// time, so a large part costs little.
bool is_utf8_part(std::string_view text);

// The DocxError "lead-in + detail".
inline base::Err<DocxError> docx_fail(std::string lead_in, const std::string& detail) {
  return base::Err<DocxError>{DocxError{std::move(lead_in) + detail}};
}

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_PACKAGE_FILE_H_
