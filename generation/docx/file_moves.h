// What a document's replacement asks of the file it replaces (the
// replacement itself is base/replace_file.h's): link_target finds the file
// behind symbolic links, so that a link keeps pointing at the new content;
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

// Succeeds when the user may write the file at `path`: the system grants it,
// and its permission bits allow it to the class (owner, group, others) the
// user belongs to. The bits are read also for the superuser, whom the system
// lets write anything, so a file marked read-only is never replaced.
// Error: the system's text (for the bits, that of EACCES).
base::Status check_writable(const std::filesystem::path& path);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILE_MOVES_H_
