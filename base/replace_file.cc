#include "base/replace_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {
namespace {

Err<std::error_code> failure(int err) {
  return Err<std::error_code>{std::error_code(err, std::generic_category())};
}

// Flushes the open file to disk and closes it; the error of the first step
// that failed, or 0.
int sync_and_close(int fd) {
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return synced != 0 ? synced : closed;
}

// Flushes the file at `path` to disk.
int sync_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  return sync_and_close(fd);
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
  if (const int err = sync_and_close(fd); err != 0) return failure(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) return failure(errno);
  return {};
}

Result<void, std::error_code> replace_file_with(const std::filesystem::path& target,
                                                const std::filesystem::path& finished) {
  const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(errno);
  struct stat old_file;
  if (::stat(target.c_str(), &old_file) == 0) ::fchmod(fd, old_file.st_mode & 07777);
  if (const int err = sync_and_close(fd); err != 0) return failure(err);
  if (::rename(finished.c_str(), target.c_str()) != 0) return failure(errno);
  return {};
}

Result<bool, std::error_code> move_to_new_name(const std::filesystem::path& target,
                                               const std::filesystem::path& finished) {
  if (const int err = sync_file(finished); err != 0) return failure(err);
  if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failure(errno);
  // File systems without an exclusive rename: a hard link fails on an
  // existing name just the same.
  if (::link(finished.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    return failure(errno);
  }
  ::unlink(finished.c_str());
  return true;
}

}  // namespace base
