#include "shell/commands/extension_list.h"

#include <string_view>

#include "base/trim.h"

namespace commands {

std::vector<std::string> extension_refs(const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  for (const std::string& text : extensions) {
    std::string_view ext = base::trim_view(text);
    while (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    if (!ext.empty()) out.emplace_back(ext);
  }
  return out;
}

std::string with_default_extension(const std::string& path, const std::string& extension) {
  std::string_view name = path;
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (name.empty() || name == "." || name == "..") return path;
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) return path;
  return path + "." + extension;
}

}  // namespace commands
