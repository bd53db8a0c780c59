// Putting a file in place without ever leaving a half-written one under its
// name: the one way this program replaces a file or moves a finished file to
// its name.
//
// Every function flushes the new content to disk before the one rename that
// puts it in place, so a reader sees either the old or the new complete
// file, also after a crash.
//
// replace_file creates the target's folder with all missing parents, writes
// the bytes to `temp` (a stale one is removed first, so the file is always
// created anew with `mode` and is never readable by others for a moment when
// `mode` forbids it) and renames it over the target. On a write failure the
// target is untouched; when the final rename fails the temporary file stays
// beside it.
//
// replace_file_with moves a complete file over `target`, after giving it the
// permissions of the file it replaces (when there is one); a failed rename
// leaves both where they were.
//
// move_to_new_name moves a complete file to a name that must not exist yet:
// an existing file there is never replaced, also when it appears between a
// check and the move.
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

// REQUIRES: `finished` and `target` lie in the same file system.
Result<void, std::error_code> replace_file_with(const std::filesystem::path& target,
                                                const std::filesystem::path& finished);

// True when moved; false, with nothing changed, when something named
// `target` already exists.
// REQUIRES: `finished` and `target` lie in the same file system.
Result<bool, std::error_code> move_to_new_name(const std::filesystem::path& target,
                                               const std::filesystem::path& finished);

}  // namespace base

#endif  // BLANKO_BASE_REPLACE_FILE_H_
