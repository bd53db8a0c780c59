/*
 * Reads in chunks of 64 KiB until a short one, then asks ferror whether that was the end or a
 * fault.
 */
#include "morphology/dictionary/dawg_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace morph::dawg {

base::Result<std::string, DictionaryError> read_table_file(const std::filesystem::path& path) {
  auto io_error = [&](int code) {
    return base::Err{DictionaryError(DictionaryError::IoError{path, std::error_code(code, std::generic_category())})};
  };
  // Standard C does not require fopen to set errno, so it is cleared first and zero is reported as
  // EIO.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return io_error(errno != 0 ? errno : EIO);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return io_error(errno != 0 ? errno : EIO);
  return bytes;
}

}  // namespace morph::dawg
