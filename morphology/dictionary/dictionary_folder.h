// DictionaryFolder: a compiled dictionary data set read whole from a folder
// (the files blanko-dictc writes), for building an analyser from files
// instead of the built-in blocks: the dictionary's own tests, and trying a
// dictionary without rebuilding the program.
//
// The gramtab file is the one meta.json names for "opencorpora-int" (read
// leniently here: any fault of meta.json shows when the data set is loaded);
// the ending tables are prediction-suffixes-0.dawg, -1, ... up to the first
// missing one. The probability tables are read when present.
// Errors: DictionaryError::IoError for a required file that cannot be read.
// Owns the bytes; the views it hands out live as long as it does.
// Thread-safe: const operations only.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_FOLDER_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_FOLDER_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/dictionary_data.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph {

class DictionaryFolder {
 public:
  static base::Result<DictionaryFolder, DictionaryError> read(const std::filesystem::path& folder);

  // Views into the bytes this object owns.
  const DictionaryData& data() const { return files_->data; }
  // p_t_given_w.intdawg and probability-tags.json; empty when missing.
  std::string_view probability_graph() const { return files_->probability_graph; }
  std::string_view probability_tags() const { return files_->probability_tags; }

 private:
  struct Files {
    std::vector<std::string> bytes;  // never resized after the views are made
    DictionaryData data;
    std::string_view probability_graph, probability_tags;
  };
  explicit DictionaryFolder(std::unique_ptr<Files> files) : files_(std::move(files)) {}

  std::unique_ptr<Files> files_;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_FOLDER_H_
