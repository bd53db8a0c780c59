#include "generation/docx/render_docx.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/keep_freed_memory.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "base/utf8.h"
#include "generation/docx/fill_part.h"
#include "generation/docx/package_file.h"
#include "generation/docx/temp_package.h"

namespace docx {
namespace {

using Warnings = std::vector<std::string>;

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

}  // namespace

base::Result<Warnings, DocxError> fill_package(zip::Package& package, const ValueMap& context) {
  Warnings warnings;
  std::string buffer;  // one for every part, grown to the largest
  for (size_t i = 0; i < package.size(); ++i) {
    if (auto st = package.check(i); !st.ok()) return docx_fail("Ошибка ZIP: ", st.error());
    if (package.is_directory(i) || !is_editable_part(package.name(i))) continue;
    // Decoding a part tells whether it is UTF-8 in the same pass.
    auto text = package.read_text(i, buffer);
    if (!text.ok()) return docx_fail("Ошибка чтения ZIP: ", text.error());
    const std::string_view content = text->bytes;
    // Without a "{" no placeholder can be formed, not even one whose braces
    // lie in different runs.
    if (!text->utf8 || content.find('{') == std::string_view::npos) continue;
    RenderedText filled = fill_part(content, context);
    for (std::string& w : filled.warnings) warnings.push_back(std::move(w));
    if (filled.text != content) package.put(package.name(i), std::move(filled.text));
  }
  return warnings;
}

base::Result<Warnings, DocxError> render_docx(const std::filesystem::path& source,
                                              const std::filesystem::path& output,
                                              const ValueMap& context) {
  const base::ReleaseExcessFreedMemory release;  // once the package below is freed
  auto package = read_package(source);
  if (!package.ok()) return base::Err<DocxError>{std::move(package).error()};
  auto warnings = fill_package(*package, context);
  if (!warnings.ok()) return warnings;

  TempFile temp(temporary_package_path(output));
  if (auto st = write_package(*package, temp.path(), "Не удалось создать " + output.string() + ": "); !st.ok()) {
    return base::Err<DocxError>{st.error()};
  }
  if (auto moved = base::replace_file_with(output, temp.path()); !moved.ok()) {
    return docx_fail("Не удалось создать " + output.string() + ": ", base::system_error_text(moved.error()));
  }
  temp.release();
  return warnings;
}

}  // namespace docx
