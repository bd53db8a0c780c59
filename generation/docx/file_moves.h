// Putting a finished file in place without ever leaving a half-written one.
//
// replace_file moves a complete temporary file over an existing file in the
// same folder in one rename, after giving it the old file's permissions and
// flushing it to disk; a symbolic link is followed, so the link keeps
// pointing at the new content. move_to_new_name moves a file to a name that
// must not exist yet, after flushing it to disk: an existing file there is
// never replaced, also when it appears between a check and the move.
// check_writable tells whether the user may change a file.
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

// Succeeds when the user may write the file at `path`: the system grants it,
// and its permission bits allow it to the class (owner, group, others) the
// user belongs to. The bits are read also for the superuser, whom the system
// lets write anything, so a file marked read-only is never replaced.
// Error: the system's text (for the bits, that of EACCES).
base::Status check_writable(const std::filesystem::path& path);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILE_MOVES_H_
