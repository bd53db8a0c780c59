/*
 * Turns the extensions a page sends into bare ones; white space goes first, because the loop looks
 * for full stops just at the front.
 */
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

}  // namespace commands
