// RecordDawg<R>: a record word graph (the word table with WordRecord, the
// ending tables with PredictionRecord) labelled with the table's path.
//
// Faults of the graph become DictionaryError::BinaryError with that path; a
// file that cannot be read becomes DictionaryError::IoError.
// Thread-safe: immutable once built; share it freely between threads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORD_DAWG_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORD_DAWG_H_

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/file.h"
#include "morphology/dictionary/dawg_records.h"
#include "morphology/dictionary/dawg_storage.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::dawg {

template <typename R>
class RecordDawg {
 public:
  static base::Result<RecordDawg, DictionaryError> from_bytes(std::string_view bytes, std::filesystem::path path) {
    auto storage = Storage::decode(bytes);
    if (!storage.ok()) return base::Err{DictionaryError::binary(path, storage.error())};
    return RecordDawg(std::move(path), std::move(storage).value());
  }

  static base::Result<RecordDawg, DictionaryError> load(const std::filesystem::path& path) {
    auto bytes = file::read(path);
    if (!bytes.ok()) return base::Err{bytes.error()};
    return from_bytes(*bytes, path);
  }

  const std::filesystem::path& path() const { return path_; }
  const Storage& storage() const { return storage_; }

  // The records stored under exactly `key`.
  base::Result<std::vector<R>, DictionaryError> get(std::string_view key) const {
    return wrap(storage_.lookup<R>(key));
  }

  // `key` and its е/ё spellings that the table holds, each with its records
  // (see Storage::lookup_spellings); a key without "е" gives at most one
  // match, spelled as the key.
  base::Result<std::vector<SpellingMatch<R>>, DictionaryError> get_with_yo(std::string_view key) const {
    if (key.find("\xD0\xB5") != std::string_view::npos) return wrap(storage_.lookup_spellings<R>(key));
    auto records = get(key);
    if (!records.ok()) return base::Err{records.error()};
    std::vector<SpellingMatch<R>> out;
    if (!records->empty()) out.push_back(SpellingMatch<R>{std::string(key), std::move(records).value()});
    return out;
  }

 private:
  RecordDawg(std::filesystem::path path, Storage storage) : path_(std::move(path)), storage_(std::move(storage)) {}

  template <typename T>
  base::Result<T, DictionaryError> wrap(base::Result<T, BinaryError> result) const {
    if (!result.ok()) return base::Err{DictionaryError::binary(path_, result.error())};
    return std::move(result).value();
  }

  std::filesystem::path path_;
  Storage storage_;
};

using WordDawg = RecordDawg<WordRecord>;
using PredictionDawg = RecordDawg<PredictionRecord>;

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_RECORD_DAWG_H_
