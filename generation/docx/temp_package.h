// Names for the working files written beside a document or a template, and
// the removal of those that a crash left behind.
//
// A package is first written whole under a working name in the folder of
// its final file and only then moved or copied into place, so a failure never
// leaves a half-written document under the final name. Every working name is
// hidden (it starts with a dot) and has one shape: a prefix of the program's
// own, eight random lower-case hexadecimal digits and ".docx". By that shape
// the program knows its own files: remove_stale_working_files deletes those
// not modified for an hour, which no running generation or scan still writes.
// Thread-safe.
#ifndef BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_
#define BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_

#include <chrono>
#include <filesystem>
#include <string_view>

namespace docx {

// The prefixes of working names: a generation's working file, a filled
// package on its way to its name, a template being rewritten in place.
inline constexpr std::string_view kWorkPrefix = ".blanko_work_";
inline constexpr std::string_view kTemporaryPrefix = ".blanko_tmp_";
inline constexpr std::string_view kConversionPrefix = ".blanko_cc_";

// A fresh working name in `folder`: `prefix`, eight random hexadecimal
// digits and ".docx".
std::filesystem::path working_file_path(const std::filesystem::path& folder, std::string_view prefix);

// A fresh name in the folder of `target`: ".blanko_tmp_", eight random
// hexadecimal digits and ".docx".
std::filesystem::path temporary_package_path(const std::filesystem::path& target);

// Whether `name` (a file name, without folder) has the shape of a working
// name. The visible "blanko_cc_" names of earlier versions count too.
bool is_working_file_name(std::string_view name);

// Deletes the regular files of `folder` (not of its subfolders) that have a
// working name and were last modified more than `age` ago. Failures are
// ignored: the files stay for a later attempt.
void remove_stale_working_files(const std::filesystem::path& folder,
                                std::chrono::seconds age = std::chrono::hours(1));

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_TEMP_PACKAGE_H_
