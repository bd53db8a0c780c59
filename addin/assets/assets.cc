/*
 * Answers a path lookup by rewriting the asked path into the table's spelling and then scanning
 * the table for an exact match. get runs that scan over the built-in table and manifest goes
 * through get, so one set of path rules serves them all. The content type is worked out from the
 * path's text without a lookup, so a path that finds nothing still gets one.
 */
#include "addin/assets/assets.h"

#include "base/utf8.h"

namespace assets {
namespace {

// The path as the table writes it, or none when no entry can have it.
std::optional<std::string> normalise(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  // A "/" left in front (from a leading "\") makes the path absolute, and a
  // leading "." part stays a part: the table holds neither.
  if (text.empty() || text.front() == '/') return std::nullopt;
  std::string joined;
  size_t start = 0;
  bool first = true;
  // The bound is inclusive because start equals text.size() after a final "/": that last empty
  // part is read and dropped, and start = end + 1 then ends the loop. "assets//./icon-32.png/"
  // comes out as "assets/icon-32.png".
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view part(text.data() + start, end - start);
    if (first && part == ".") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!joined.empty()) joined += '/';
      joined += part;
    }
    first = false;
    start = end + 1;
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

}  // namespace

std::optional<std::string_view> find_in(std::span<const EmbeddedFile> files, std::string_view path) {
  const std::optional<std::string> wanted = normalise(path);
  if (!wanted) return std::nullopt;
  for (const EmbeddedFile& file : files) {
    // The view points into the table's bytes, not into wanted, so it stays good after this call
    // returns.
    if (*wanted == file.path) return file.contents();
  }
  return std::nullopt;
}

std::optional<std::string_view> get(std::string_view path) { return find_in(embedded_files(), path); }

std::optional<std::string_view> manifest() {
  auto text = get("manifest.xml");
  if (!text || !base::is_valid_utf8(*text)) return std::nullopt;
  return text;
}

std::string mime_for(std::string_view path) {
  const size_t dot = path.rfind('.');
  // Only the text after the last dot counts: "a.json.gz" yields "gz", which has no row below.
  std::string extension(dot == std::string_view::npos ? path : path.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct Type {
    std::string_view extension;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {"html", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"js", "application/javascript; charset=utf-8"},
      {"json", "application/json; charset=utf-8"},
      {"xml", "application/xml; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
  };
  for (const Type& type : kTypes) {
    if (type.extension == extension) return type.type;
  }
  return "application/octet-stream";
}

}  // namespace assets
