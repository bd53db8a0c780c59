#include "generation/docx/render_docx.h"

#include "base/keep_freed_memory.h"
#include "base/system_error_text.h"
#include "base/unnamed_file.h"
#include "generation/docx/fill_part.h"
#include "generation/docx/package_file.h"
#include "generation/docx/temp_package.h"

namespace docx {
namespace {

using Warnings = std::vector<std::string>;

bool is_editable_part(std::string_view name) {
  return name.starts_with("word/") && name.ends_with(".xml");
}

}  // namespace

base::Result<Warnings, DocxError> fill_package(zip::Package& package, const ValueMap& context) {
  Warnings warnings;
  std::string buffer;  // one for every part, grown to the largest
  for (size_t i = 0; i < package.size(); ++i) {
    if (auto st = package.check(i); !st.ok()) return docx_fail("Ошибка ZIP: ", st.error());
    if (package.is_directory(i) || !is_editable_part(package.name(i))) continue;
    // Decoding a part tells in the same pass whether it holds a "{" and,
    // when it does, whether it is UTF-8. Without a "{" no placeholder can
    // be formed, not even one whose braces lie in different runs.
    auto text = package.read_text(i, buffer);
    if (!text.ok()) return docx_fail("Ошибка чтения ZIP: ", text.error());
    const std::string_view content = text->bytes;
    if (!text->brace || !text->utf8) continue;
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

  // The document gets its name only once it is complete and on disk.
  const std::string create_lead_in = "Не удалось создать " + output.string() + ": ";
  auto file = base::UnnamedFile::create(output, temporary_package_path(output));
  if (!file.ok()) return docx_fail(create_lead_in, base::system_error_text(file.error()));
  if (auto st = write_package(*package, file->fd(), create_lead_in); !st.ok()) {
    return base::Err<DocxError>{st.error()};
  }
  if (auto placed = file->commit(); !placed.ok()) {
    return docx_fail(create_lead_in, base::system_error_text(placed.error()));
  }
  return warnings;
}

}  // namespace docx
