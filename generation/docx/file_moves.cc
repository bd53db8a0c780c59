#include "generation/docx/file_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "base/system_error_text.h"

namespace docx {
namespace {

base::Err<std::string> system_error(int error) { return base::Error(base::system_error_text(error)); }

// Flushes the file's content to disk, so that a crash after the rename
// never leaves the new name on a file without its content.
base::Status flush_to_disk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  const bool synced = ::fsync(fd) == 0;
  const int sync_error = errno;
  ::close(fd);
  if (!synced) return system_error(sync_error);
  return {};
}

bool in_group(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

std::filesystem::path link_target(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  return ec ? path : resolved;
}

base::Status replace_file(const std::filesystem::path& temp, const std::filesystem::path& target) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  struct stat old_file;
  if (::stat(target.c_str(), &old_file) == 0) ::fchmod(fd, old_file.st_mode & 07777);
  const bool synced = ::fsync(fd) == 0;
  const int sync_error = errno;
  ::close(fd);
  if (!synced) return system_error(sync_error);
  if (::rename(temp.c_str(), target.c_str()) != 0) return system_error(errno);
  return {};
}

base::Result<bool> move_to_new_name(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  if (auto st = flush_to_disk(from); !st.ok()) return base::Error(st.error());
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return system_error(errno);
  // File systems without an exclusive rename: a hard link fails on an
  // existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    return system_error(errno);
  }
  ::unlink(from.c_str());
  return true;
}

base::Status check_writable(const std::filesystem::path& path) {
  if (::access(path.c_str(), W_OK) != 0) return system_error(errno);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return system_error(errno);
  const mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : in_group(st.st_gid) ? S_IWGRP : S_IWOTH;
  if ((st.st_mode & bit) == 0) return system_error(EACCES);
  return {};
}

}  // namespace docx
