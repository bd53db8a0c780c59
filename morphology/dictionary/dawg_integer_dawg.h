// IntegerDawg: a word graph whose keys carry a 31-bit integer value (the
// word-tag probability table), labelled with the table's path.
//
// Faults of the graph become DictionaryError::BinaryError with that path.
// Thread-safe: immutable once built; share it freely between threads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_INTEGER_DAWG_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_INTEGER_DAWG_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "morphology/dictionary/dawg_storage.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::dawg {

class IntegerDawg {
 public:
  static base::Result<IntegerDawg, DictionaryError> from_bytes(std::string_view bytes, std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  const Storage& storage() const { return storage_; }

  // The value stored under exactly `key`; nothing when the key is absent or
  // only a proper prefix of stored keys.
  base::Result<std::optional<std::uint32_t>, DictionaryError> get(std::string_view key) const;

 private:
  IntegerDawg(Storage storage, std::filesystem::path path) : storage_(std::move(storage)), path_(std::move(path)) {}

  Storage storage_;
  std::filesystem::path path_;
};

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_INTEGER_DAWG_H_
