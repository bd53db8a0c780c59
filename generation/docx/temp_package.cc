#include "generation/docx/temp_package.h"

#include "core/paths.h"

namespace docx {

std::filesystem::path temporary_package_path(const std::filesystem::path& target) {
  return target.parent_path() / (".blanko_tmp_" + paths::random_token(8) + ".docx");
}

}  // namespace docx
