// The extension lists of the file dialogs: cleaning the list the page sends,
// and giving a chosen save path the default extension.
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_
#define BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_

#include <string>
#include <vector>

namespace commands {

// Each text trimmed of white space, then of every full stop at its start
// (white space after them stays); texts left empty are dropped. Order and
// repeats are kept: ".jpg", "  ", "..png", "jpg" give "jpg", "png", "jpg".
std::vector<std::string> extension_refs(const std::vector<std::string>& extensions);

// `path` with "." and `extension` appended when its last component has no
// extension. A last component whose only full stop is its first character
// has none; one that ends with a full stop has one (an empty one). A path
// without a last name ("", "/", a trailing "." or "..") is kept.
std::string with_default_extension(const std::string& path, const std::string& extension);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_EXTENSION_LIST_H_
