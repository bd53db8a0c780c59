/*
 * Builds the text of a filter's pattern and adds a default extension to a path, working on strings
 * alone without touching the file system.
 */
#include "platform/file_dialogs.h"

#include <string_view>

namespace platform {

std::string FileFilter::pattern() const {
  std::string out;
  for (const std::string& ext : extensions) {
    if (!out.empty()) out += ';';
    out += "*." + ext;
  }
  return out;
}

std::string with_default_extension(const std::string& path, const std::string& extension) {
  std::string_view name = path;
  // Only the last component counts, so the full stop in "a.b/c" is no extension and the result is
  // "a.b/c.docx".
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (name.empty() || name == "." || name == "..") return path;
  size_t dot = name.rfind('.');
  // With "docx", ".notes" has its only full stop at 0 and becomes ".notes.docx"; "a." has it at 1
  // and is kept.
  if (dot != std::string_view::npos && dot > 0) return path;
  return path + "." + extension;
}

}  // namespace platform
