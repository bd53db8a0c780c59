#include "base/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/replace_file.h"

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
    : fd_(other.fd_),
      unnamed_(other.unnamed_),
      synced_(other.synced_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)) {
  other.fd_ = -1;
  other.temp_.clear();
}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
  if (this != &other) {
    discard();
    fd_ = other.fd_;
    unnamed_ = other.unnamed_;
    synced_ = other.synced_;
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

Err<std::error_code> UnnamedFile::drop(int err) {
  discard();
  return failure(err);
}

void UnnamedFile::placed() {
  temp_.clear();
  ::close(fd_);
  fd_ = -1;
}

Result<void, std::error_code> UnnamedFile::flush() {
  if (synced_) return {};
  if (::fsync(fd_) != 0) return drop(errno);
  synced_ = true;
  return {};
}

Result<void, std::error_code> UnnamedFile::commit() {
  struct stat old_file;
  bool replacing = ::stat(target_.c_str(), &old_file) == 0;
  if (replacing) ::fchmod(fd_, old_file.st_mode & 07777);
  if (auto st = flush(); !st.ok()) return st;
  if (unnamed_ && !replacing) {
    if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      placed();
      return {};
    }
    if (errno != EEXIST) return drop(errno);
    // A file took the name meanwhile: it is replaced as any other.
  }
  if (unnamed_) {
    // A link cannot replace a file, a rename can: the file gets `temp` first.
    if (::unlink(temp_.c_str()) != 0 && errno != ENOENT) return drop(errno);
    if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return drop(errno);
    }
    unnamed_ = false;  // from here on `temp` is removed after a failure
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return drop(errno);
  placed();
  return {};
}

Result<bool, std::error_code> UnnamedFile::commit_new(const std::filesystem::path& name) {
  if (auto st = flush(); !st.ok()) return Err<std::error_code>{st.error()};
  if (unnamed_) {
    // A link never replaces anything.
    if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      placed();
      return true;
    }
    if (errno == EEXIST) return false;
    return drop(errno);
  }
  auto moved = move_to_new_name(name, temp_);
  if (!moved.ok()) return drop(moved.error().value());
  if (*moved) placed();
  return *moved;
}

}  // namespace base
