// Putting a finished file in place without ever leaving a half-written one.
//
// replace_file moves a complete temporary file over an existing file in the
// same folder in one rename, after giving it the old file's permissions and
// flushing it to disk; a symbolic link is followed, so the link keeps
// pointing at the new content. move_to_new_name moves a file to a name that
// must not exist yet: an existing file there is never replaced, also when it
// appears between a check and the move.
//
// Thread-safe. Errors: the system's text, without a lead-in.
#ifndef BLANKO_GENERATION_DOCX_FILE_MOVES_H_
#define BLANKO_GENERATION_DOCX_FILE_MOVES_H_

#include <filesystem>

#include "base/result.h"

namespace docx {

// The file that writing to `path` changes: `path` itself, or what its
// symbolic links lead to.
std::filesystem::path link_target(const std::filesystem::path& path);

// REQUIRES: `temp` and `target` lie in the same file system.
base::Status replace_file(const std::filesystem::path& temp, const std::filesystem::path& target);

// True when moved; false, with nothing changed, when something named `to`
// already exists.
base::Result<bool> move_to_new_name(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILE_MOVES_H_
