// The add-in's embedded directory: looking up a built-in web file by path,
// the manifest's text, and the content type a path is served with.
//
// Lookup normalises the path: leading "/" removed, then "\" read as "/",
// then empty parts, "." parts (other than a leading one) and a final "/"
// ignored; ".." is an ordinary part and letter case counts. A folder, the
// empty path and an absolute or "./"-led path find nothing.
//
// Nothing here fails or has side effects. Thread-safe: read-only data.
#ifndef BLANKO_ADDIN_ASSETS_ASSETS_H_
#define BLANKO_ADDIN_ASSETS_ASSETS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "addin/assets/embedded_files.h"

namespace assets {

// The file's contents, living as long as the program, or none.
std::optional<std::string_view> get(std::string_view path);

// The same lookup in another table (tests use a small one).
std::optional<std::string_view> find_in(std::span<const EmbeddedFile> files, std::string_view path);

// The text of "manifest.xml" (a leading byte-order mark included), or none
// when it is missing or not valid UTF-8.
std::optional<std::string_view> manifest();

// The content type for a path, chosen from its extension alone.
std::string mime_for(std::string_view path);

}  // namespace assets

#endif  // BLANKO_ADDIN_ASSETS_ASSETS_H_
