/*
 * Builds the ordered list of ending tables, either from blocks in memory or from numbered files in
 * a folder. Both ways name table i through table_name and store the path beside the graph it
 * labels. from_data insists on one block per prefix, while load also accepts a folder that holds
 * none of the files.
 */
#include "morphology/dictionary/suffix_prediction.h"

#include <string>

namespace morph {
namespace {

std::string table_name(std::size_t i) { return "prediction-suffixes-" + std::to_string(i) + ".dawg"; }

}  // namespace

base::Result<std::vector<SuffixPrediction>, DictionaryError> SuffixPrediction::from_data(
    const std::optional<std::vector<std::string_view>>& blocks, std::size_t prefix_count) {
  std::vector<SuffixPrediction> out;
  // Only an absent list means no prediction; a list that is present but empty is a LengthMismatch
  // unless prefix_count is 0.
  if (!blocks) return out;
  if (blocks->size() != prefix_count) {
    return base::Err<DictionaryError>{DictionaryError::invalid(
        "<memory>/prediction-suffixes", ValidationError::LengthMismatch{prefix_count, blocks->size()})};
  }
  for (std::size_t i = 0; i < blocks->size(); ++i) {
    const std::filesystem::path path = "<memory>/" + table_name(i);
    auto dawg = dawg::PredictionDawg::from_bytes((*blocks)[i], path);
    if (!dawg.ok()) return base::Err<DictionaryError>{std::move(dawg).error()};
    out.push_back({path, std::move(dawg).value()});
  }
  return out;
}

base::Result<std::vector<SuffixPrediction>, DictionaryError> SuffixPrediction::load(const std::filesystem::path& folder,
                                                                                    std::size_t count) {
  std::vector<SuffixPrediction> out;
  std::optional<DictionaryError> missing;
  for (std::size_t i = 0; i < count; ++i) {
    const std::filesystem::path path = folder / table_name(i);
    auto dawg = dawg::PredictionDawg::load(path);
    if (dawg.ok()) {
      out.push_back({path, std::move(dawg).value()});
      continue;
    }
    const auto* io = dawg.error().get_if<DictionaryError::IoError>();
    if (io == nullptr || io->source != std::errc::no_such_file_or_directory) {
      return base::Err<DictionaryError>{std::move(dawg).error()};
    }
    // The loop goes on, because whether a gap is an error depends on the other tables. If 0 and 2
    // load but 1 is missing, out holds two tables and the error of 1 is returned; without that
    // check, table 2 would sit at index 1, under the wrong prefix.
    missing = std::move(dawg).error();
  }
  if (!out.empty() && missing) return base::Err<DictionaryError>{std::move(*missing)};
  return out;
}

}  // namespace morph
