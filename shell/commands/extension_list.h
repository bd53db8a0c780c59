// The extension lists of the file dialogs: cleaning the list the page sends,
// and giving a chosen save path the default extension.
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_
#define BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_

#include <string>
#include <vector>

#include "platform/file_dialogs.h"

namespace commands {

// Each text trimmed of white space, then of every full stop at its start
// (white space after them stays); texts left empty are dropped. Order and
// repeats are kept: ".jpg", "  ", "..png", "jpg" give "jpg", "png", "jpg".
std::vector<std::string> extension_refs(const std::vector<std::string>& extensions);

// `path` with "." and `extension` appended when its last component has no
// extension (platform/file_dialogs.h).
using platform::with_default_extension;

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_
