// Names for temporary packages written beside their final file.
//
// A package is first written whole under a temporary name in the folder of
// its final file and only then moved or copied into place, so a failure never
// leaves a half-written document under the final name.
// Thread-safe.
#ifndef BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_
#define BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_

#include <filesystem>

namespace docx {

// A fresh name in the folder of `target`: ".blanko_tmp_", eight random
// hexadecimal digits and ".docx".
std::filesystem::path temporary_package_path(const std::filesystem::path& target);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_
