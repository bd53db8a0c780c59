#include "base/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace base {
namespace {

Err<std::error_code> failure(int err) {
  return Err<std::error_code>{std::error_code(err, std::generic_category())};
}

// Whether open() refused O_TMPFILE because the kernel or the file system
// has no such files (rather than because of the folder itself).
bool no_unnamed_files(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// The name under which an open file can be linked into a folder: linkat()
// with an empty path would need a privilege the program does not have.
std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

Result<UnnamedFile, std::error_code> UnnamedFile::create(const std::filesystem::path& target,
                                                         const std::filesystem::path& temp, mode_t mode,
                                                         Naming naming) {
  if (naming == Naming::kUnnamedWhereSupported && ::access("/proc/self/fd", X_OK) == 0) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return UnnamedFile(fd, true, target, temp);
    if (!no_unnamed_files(errno)) return failure(errno);
  }
  // A stale file goes first, so the new one is made with `mode`.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return failure(errno);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failure(errno);
  return UnnamedFile(fd, false, target, temp);
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept
    : fd_(other.fd_), unnamed_(other.unnamed_), target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  other.fd_ = -1;
  other.temp_.clear();
}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
  if (this != &other) {
    discard();
    fd_ = other.fd_;
    unnamed_ = other.unnamed_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.fd_ = -1;
    other.temp_.clear();
  }
  return *this;
}

UnnamedFile::~UnnamedFile() { discard(); }

void UnnamedFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!unnamed_ && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

Result<void, std::error_code> UnnamedFile::commit() {
  struct stat old_file;
  bool replacing = ::stat(target_.c_str(), &old_file) == 0;
  if (replacing) ::fchmod(fd_, old_file.st_mode & 07777);
  if (::fsync(fd_) != 0) {
    const int err = errno;
    discard();
    return failure(err);
  }
  if (unnamed_ && !replacing) {
    if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      ::close(fd_);
      fd_ = -1;
      return {};
    }
    if (errno != EEXIST) {
      const int err = errno;
      discard();
      return failure(err);
    }
    // A file took the name meanwhile: it is replaced as any other.
  }
  if (unnamed_) {
    // A link cannot replace a file, a rename can: the file gets `temp` first.
    if (::unlink(temp_.c_str()) != 0 && errno != ENOENT) {
      const int err = errno;
      discard();
      return failure(err);
    }
    if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int err = errno;
      discard();
      return failure(err);
    }
    unnamed_ = false;  // from here on `temp` is removed after a failure
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    discard();
    return failure(err);
  }
  temp_.clear();
  ::close(fd_);
  fd_ = -1;
  return {};
}

}  // namespace base
