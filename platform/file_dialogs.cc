#include "platform/file_dialogs.h"

namespace platform {

std::string FileFilter::pattern() const {
  std::string out;
  for (const std::string& ext : extensions) {
    if (!out.empty()) out += ';';
    out += "*." + ext;
  }
  return out;
}

}  // namespace platform
