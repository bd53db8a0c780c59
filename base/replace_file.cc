#include "base/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace base {
namespace {

Err<std::error_code> failure(int err) {
  return Err<std::error_code>{std::error_code(err, std::generic_category())};
}

}  // namespace

Result<void, std::error_code> replace_file(const std::filesystem::path& target,
                                           const std::filesystem::path& temp,
                                           std::string_view bytes, mode_t mode) {
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return Err<std::error_code>{ec};
  }
  // A stale temporary goes first, so the new one is created with `mode`
  // rather than keeping the permissions of whatever was there.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return failure(errno);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failure(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return failure(err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return failure(errno);
  if (std::rename(temp.c_str(), target.c_str()) != 0) return failure(errno);
  return {};
}

}  // namespace base
