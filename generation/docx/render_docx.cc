#include "generation/docx/render_docx.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/utf8.h"
#include "generation/docx/fill_part.h"
#include "zip/read_file.h"
#include "generation/docx/temp_package.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace docx {
namespace {

using Warnings = std::vector<std::string>;

base::Err<DocxError> fail(std::string lead_in, const std::string& detail) {
  return base::Err<DocxError>{DocxError{std::move(lead_in) + detail}};
}

bool is_editable_part(std::string_view name) {
  return name.starts_with("word/") && name.ends_with(".xml");
}

// Removes the temporary package unless it was moved into place.
class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFile() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

base::Result<Warnings, DocxError> copy_entries(const zip::ZipReader& reader, zip::ZipWriter& writer,
                                               const ValueMap& context) {
  Warnings warnings;
  std::string content;  // one buffer for every entry, grown to the largest
  for (size_t i = 0; i < reader.entries().size(); ++i) {
    const zip::ZipEntry& entry = reader.entries()[i];
    auto data = reader.open_entry(i);
    if (!data.ok()) return fail("Ошибка ZIP: ", data.error());
    if (entry.is_directory()) {
      if (auto st = writer.add_directory(entry.name); !st.ok()) {
        return fail("Ошибка записи ZIP: ", st.error());
      }
      continue;
    }
    if (auto st = reader.read_into(i, *data, content); !st.ok()) {
      return fail("Ошибка чтения ZIP: ", st.error());
    }
    // A part without "{{" holds no placeholder and would come back unchanged.
    std::string_view written = content;
    RenderedText filled;
    if (is_editable_part(entry.name) && content.find("{{") != std::string::npos &&
        base::is_valid_utf8(content)) {
      filled = fill_part(content, context);
      written = filled.text;
      for (std::string& w : filled.warnings) warnings.push_back(std::move(w));
    }
    if (auto st = writer.start_file(entry.name); !st.ok()) {
      return fail("Ошибка записи ZIP: ", st.error());
    }
    if (auto st = writer.write(written); !st.ok()) {
      return fail("Ошибка записи файла: ", st.error());
    }
  }
  return warnings;
}

}  // namespace

base::Result<Warnings, DocxError> render_docx(const std::filesystem::path& source,
                                              const std::filesystem::path& output,
                                              const ValueMap& context) {
  auto bytes = zip::read_file(source);
  if (!bytes.ok()) return fail("Не удалось открыть " + source.string() + ": ", bytes.error());
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return fail("Не удалось прочитать DOCX: ", reader.error());

  TempFile temp(temporary_package_path(output));
  auto writer = zip::ZipWriter::create(temp.path(), zip::dos_time_now());
  if (!writer.ok()) return fail("Не удалось создать " + output.string() + ": ", writer.error());

  auto warnings = copy_entries(*reader, *writer, context);
  if (!warnings.ok()) return warnings;
  if (auto st = writer->finish(); !st.ok()) return fail("Не удалось завершить DOCX: ", st.error());

  if (std::rename(temp.path().c_str(), output.c_str()) != 0) {
    return fail("Не удалось создать " + output.string() + ": ", std::strerror(errno));
  }
  temp.release();
  return warnings;
}

}  // namespace docx
