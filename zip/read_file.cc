#include "zip/read_file.h"

#include "base/read_file.h"
#include "base/system_error_text.h"

namespace zip {

base::Result<std::string> read_file(const std::filesystem::path& path) {
  auto bytes = base::read_file(path, kMaxPackageSize);
  if (bytes.ok()) return std::move(bytes).value();
  if (bytes.error() == base::kNotRegularFile) {
    return base::Error("это не обычный файл (канал, сокет или устройство)");
  }
  if (bytes.error() == std::errc::file_too_large) {
    return base::Error("файл слишком велик (более " + std::to_string(kMaxPackageSize >> 20) +
                       " МБ)");
  }
  return base::Error(base::system_error_text(bytes.error()));
}

}  // namespace zip
