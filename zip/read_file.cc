/*
 * Applies the package size limit to the base file readers and turns their error codes into text
 * for the user.
 */
#include "zip/read_file.h"

#include "base/read_file.h"
#include "base/system_error_text.h"

namespace zip {
namespace {

std::string error_text(const std::error_code& error) {
  if (error == base::kNotRegularFile) return "это не обычный файл (канал, сокет или устройство)";
  if (error == std::errc::file_too_large) {
    // The shift by 20 bits gives whole MiB: 1 << 30 is shown as 1024.
    return "файл слишком велик (более " + std::to_string(kMaxPackageSize >> 20) + " МБ)";
  }
  return base::system_error_text(error);
}

}  // namespace

base::Result<std::string> read_file(const std::filesystem::path& path) {
  auto bytes = base::read_file(path, kMaxPackageSize);
  if (!bytes.ok()) return base::Error(error_text(bytes.error()));
  return std::move(bytes).value();
}

base::Result<ByteBuffer> read_archive(const std::filesystem::path& path) {
  ByteBuffer bytes;
  auto size = base::read_file_into(path, kMaxPackageSize,
                                   [&bytes](size_t size, size_t kept) { return bytes.resize_keeping(size, kept); });
  if (!size.ok()) return base::Error(error_text(size.error()));
  // The buffer ends at exactly the size the read reports, and all of those bytes are kept.
  bytes.resize_keeping(*size, *size);
  return bytes;
}

}  // namespace zip
