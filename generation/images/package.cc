/*
 * Reads single entries and whole packages, and replaces a package file through a temporary one.
 * write_package first resolves links, then writes beside the real target, and touches the target
 * only once the new package has been written without error.
 */
#include "generation/images/package.h"

#include <system_error>

#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "generation/docx/file_moves.h"
#include "generation/docx/temp_package.h"
#include "zip/dos_time.h"
#include "zip/read_file.h"
#include "zip/zip_writer.h"

namespace image_placeholders {

base::Result<std::optional<std::string>> entry_content(const Package& package, std::string_view name) {
  const std::optional<size_t> index = package.find(name);
  if (!index) return std::optional<std::string>();
  std::string buffer;
  auto content = package.read(*index, buffer);
  if (!content.ok()) return base::Error(content.error());
  // Copied, because the content may refer to the local buffer, which ends with this call.
  return std::optional<std::string>(std::string(*content));
}

base::Result<Package> read_package(const std::filesystem::path& path) {
  auto bytes = zip::read_archive(path);
  if (!bytes.ok()) return base::Error(bytes.error());
  return Package::open(std::move(bytes).value());
}

base::Status write_package(const Package& package, const std::filesystem::path& path) {
  const std::filesystem::path target = docx::link_target(path);
  const std::filesystem::path temp = docx::temporary_package_path(target);
  // The writer lives only inside this lambda, so it is gone before the file is removed or moved.
  auto written = [&]() -> base::Status {
    auto writer = zip::ZipWriter::create(temp, zip::dos_time_now());
    if (!writer.ok()) return base::Error(writer.error());
    if (auto st = package.write_to(*writer); !st.ok()) return base::Error(st.error().text);
    return {};
  }();
  if (!written.ok()) {
    std::error_code ignored;
    // A failed removal is ignored so that the caller gets the write error that caused it.
    std::filesystem::remove(temp, ignored);
    return written;
  }
  if (auto moved = base::replace_file_with(target, temp); !moved.ok()) return base::Error(base::system_error_text(moved.error()));
  return {};
}

}  // namespace image_placeholders
