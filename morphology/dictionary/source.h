// Source: where the four JSON tables of a dictionary come from, either
// built-in memory (a DictionaryData; root "<memory>") or a folder (root: the
// folder). A table's path is the root joined with its file name; it names
// the table in errors.
//
// Source::json reads one table and checks its shape:
//   meta.json       an array of [key, value] pairs, the key a text
//   grammemes.json  an array of entries of exactly four texts
//   the gramtab, suffixes.json   an array of texts
// A memory source takes the block of the requested table whatever the path
// says; a directory source reads the file at the path. Only blanks, tabs,
// carriage returns and line feeds may follow the JSON value.
//
// Errors: IoError (directory source), ParseError (bad JSON or wrong shape).
// A memory source borrows its blocks: they must outlive it.
// Thread-safe: const operations only.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_SOURCE_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_SOURCE_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "morphology/dictionary/dictionary_data.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/metadata.h"

namespace morph {

enum class JsonTable { kMeta, kGrammemes, kGramtab, kSuffixes };

// One pair of meta.json; the value keeps its object member order.
using MetaPair = std::pair<std::string, nlohmann::ordered_json>;

// What Source::json gives: the pairs of meta.json, the grammemes, or the
// texts of the gramtab or suffixes.json.
using JsonTableValue = std::variant<std::vector<MetaPair>, std::vector<Grammeme>, std::vector<std::string>>;

class Source {
 public:
  static Source memory(DictionaryData data);
  static Source directory(std::filesystem::path folder);

  // "<memory>" or the folder.
  const std::filesystem::path& root() const { return root_; }
  // The root joined with `filename`.
  std::filesystem::path path(std::string_view filename) const;

  base::Result<JsonTableValue, DictionaryError> json(const std::filesystem::path& path, JsonTable table) const;

 private:
  Source(std::filesystem::path root, std::variant<DictionaryData, std::monostate> data)
      : root_(std::move(root)), data_(std::move(data)) {}

  std::filesystem::path root_;
  std::variant<DictionaryData, std::monostate> data_;  // monostate: directory
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_SOURCE_H_
