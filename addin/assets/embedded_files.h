// The add-in's web files as built into the program: every file under
// addin/web, named by its path below that folder ("ner/data/surnames.json"),
// sorted by path in byte order. The table is generated at build time.
//
// The contents live in the program's read-only data for its whole life.
// Thread-safe: read-only.
#ifndef BLANKO_ADDIN_ASSETS_EMBEDDED_FILES_H_
#define BLANKO_ADDIN_ASSETS_EMBEDDED_FILES_H_

#include <span>
#include <string_view>

namespace assets {

struct EmbeddedFile {
  const char* path;
  const char* begin;
  const char* end;

  std::string_view contents() const { return std::string_view(begin, static_cast<size_t>(end - begin)); }
};

std::span<const EmbeddedFile> embedded_files();

}  // namespace assets

#endif  // BLANKO_ADDIN_ASSETS_EMBEDDED_FILES_H_
