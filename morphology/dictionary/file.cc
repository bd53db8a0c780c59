/*
 * Moves the bytes out of a successful read, and otherwise pairs the system's error with the
 * requested path.
 */
#include "morphology/dictionary/file.h"

#include "base/read_file.h"

namespace morph::file {

base::Result<std::string, DictionaryError> read(const std::filesystem::path& path) {
  auto bytes = base::read_file(path);
  if (bytes.ok()) return std::move(bytes).value();
  return base::Err<DictionaryError>{DictionaryError::IoError{path, bytes.error()}};
}

}  // namespace morph::file
