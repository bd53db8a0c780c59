/*
 * Makes and recognises the names of working files, and deletes old ones from a folder. Creation
 * and recognition share the token size and the extension, so a name made here with one of the
 * known prefixes is found again by the cleanup. The cleanup tests the name first and asks the file
 * system about a file only when the name fits.
 */
#include "generation/docx/temp_package.h"

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <system_error>

#include "core/paths.h"

namespace docx {
namespace {

constexpr size_t kTokenSize = 8;
constexpr std::string_view kExtension = ".docx";
// Written by earlier versions beside the template, without the dot.
constexpr std::string_view kOldConversionPrefix = "blanko_cc_";

// The exact length is checked first, which keeps the substr below in range: ".blanko_tmp_" needs
// 12 + 8 + 5 = 25 bytes.
bool has_token_after(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kTokenSize + kExtension.size() ||
      !name.ends_with(kExtension)) {
    return false;
  }
  for (char c : name.substr(prefix.size(), kTokenSize)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path working_file_path(const std::filesystem::path& folder, std::string_view prefix) {
  return folder / (std::string(prefix) + paths::random_token(kTokenSize) + std::string(kExtension));
}

std::filesystem::path temporary_package_path(const std::filesystem::path& target) {
  return working_file_path(target.parent_path(), kTemporaryPrefix);
}

bool is_working_file_name(std::string_view name) {
  for (std::string_view prefix : {kWorkPrefix, kTemporaryPrefix, kConversionPrefix, kOldConversionPrefix}) {
    if (has_token_after(name, prefix)) return true;
  }
  return false;
}

void remove_stale_working_files(const std::filesystem::path& folder, std::chrono::seconds age) {
  std::error_code ec;
  // An empty path, the parent of a bare file name, stands for the current folder. If the folder
  // cannot be opened, `ec` is set and the loop never runs.
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
  const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(age.count());
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (!is_working_file_name(path.filename().string())) continue;
    // The link itself, never what it points at; only a plain file is ours.
    struct stat st;
    // A file modified exactly at `limit` is already old enough to go.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > limit) continue;
    // A separate error code, because the loop stops on `ec` and one failed removal must not end
    // the cleanup.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace docx
