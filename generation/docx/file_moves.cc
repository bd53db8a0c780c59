/*
 * Finds the file behind a path's symbolic links and decides whether the user may write a file,
 * combining the system's own answer with a reading of the permission bits.
 */
#include "generation/docx/file_moves.h"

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

// The effective group is compared apart, since getgroups may leave it out of its list.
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
  // A dangling link makes canonical fail; the path is then returned as given.
  return ec ? path : resolved;
}

base::Status check_writable(const std::filesystem::path& path) {
  if (::access(path.c_str(), W_OK) != 0) return system_error(errno);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return system_error(errno);
  // One class decides: an owner facing 0464 is refused although the group may write.
  const mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : in_group(st.st_gid) ? S_IWGRP : S_IWOTH;
  if ((st.st_mode & bit) == 0) return system_error(EACCES);
  return {};
}

}  // namespace docx
