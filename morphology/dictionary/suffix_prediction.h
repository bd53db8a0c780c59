// SuffixPrediction: one ending table of the dictionary (one per paradigm
// prefix, in prefix order): for word endings of one to five letters, how
// often they occurred with a paradigm form (PredictionRecord). Suffix
// prediction guesses the parses of unknown words from them.
//
// from_data builds the list from the data set's blocks: none given is an
// empty list (the analyser then never predicts); otherwise there must be one
// block per paradigm prefix (else InvalidData, "<memory>/prediction-suffixes",
// LengthMismatch), table i named "<memory>/prediction-suffixes-{i}.dawg".
// load reads "prediction-suffixes-{i}.dawg" files from a folder.
// Read-only after construction: share it freely between threads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_SUFFIX_PREDICTION_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_SUFFIX_PREDICTION_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph {

struct SuffixPrediction {
  std::filesystem::path path;  // labels the errors of resolving its records
  dawg::PredictionDawg dawg;   // under the same path

  static base::Result<std::vector<SuffixPrediction>, DictionaryError> from_data(
      const std::optional<std::vector<std::string_view>>& blocks, std::size_t prefix_count);

  // Loads tables 0 .. count-1 from `folder`. Missing files are skipped, but
  // when some tables loaded and some were missing, the error of the last
  // missing one is returned; any other failure is returned at once. All
  // missing (or count 0) gives an empty list.
  static base::Result<std::vector<SuffixPrediction>, DictionaryError> load(const std::filesystem::path& folder,
                                                                           std::size_t count);
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_SUFFIX_PREDICTION_H_
