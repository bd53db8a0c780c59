#include "morphology/dictionary/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morph::file {
namespace {

base::Err<DictionaryError> io_error(const std::filesystem::path& path, int err) {
  return base::Err<DictionaryError>{DictionaryError::IoError{path, std::error_code(err, std::generic_category())}};
}

}  // namespace

base::Result<std::string, DictionaryError> read(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return io_error(path, errno);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return io_error(path, err);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace morph::file
