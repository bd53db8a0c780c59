// Rewriting a file in place through a temporary file in the same folder.
//
// replace_file creates the target's folder with all missing parents, writes
// the bytes to `temp` (a stale one is removed first, so the file is always
// created anew with `mode` and is never readable by others for a moment when
// `mode` forbids it) and renames it over the target in one step, so a reader
// sees either the old or the new complete file. On a write failure the target is untouched; when the
// final rename fails the temporary file stays beside it.
//
// Errors: the system's error code of the step that failed.
// Thread-safe as far as the file system is: callers that rewrite the same
// file from several threads serialise themselves.
#ifndef BLANKO_BASE_REPLACE_FILE_H_
#define BLANKO_BASE_REPLACE_FILE_H_

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/result.h"

namespace base {

Result<void, std::error_code> replace_file(const std::filesystem::path& target,
                                           const std::filesystem::path& temp,
                                           std::string_view bytes, mode_t mode = 0644);

}  // namespace base

#endif  // BLANKO_BASE_REPLACE_FILE_H_
