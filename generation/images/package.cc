#include "generation/images/package.h"

#include <system_error>

#include "base/system_error_text.h"
#include "core/paths.h"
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
  return std::optional<std::string>(std::string(*content));
}

base::Result<Package> read_package(const std::filesystem::path& path) {
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return base::Error(bytes.error());
  return Package::open(std::move(bytes).value());
}

base::Status write_package(const Package& package, const std::filesystem::path& path) {
  const std::filesystem::path temp = path.parent_path() / ("blanko_images_" + paths::random_token(8) + ".docx");
  {
    auto writer = zip::ZipWriter::create(temp, zip::dos_time_now());
    if (!writer.ok()) return base::Error(writer.error());
    if (auto st = package.write_to(*writer); !st.ok()) return base::Error(st.error().text);
  }
  std::error_code ec;
  std::filesystem::copy_file(temp, path, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return base::Error(base::system_error_text(ec));
  std::filesystem::remove(temp, ec);
  return {};
}

}  // namespace image_placeholders
