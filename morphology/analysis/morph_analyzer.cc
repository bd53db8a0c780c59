#include "morphology/analysis/morph_analyzer.h"

#include <system_error>

namespace morph {

base::Result<std::unique_ptr<MorphAnalyzer>, DictionaryError> MorphAnalyzer::default_analyzer() {
  return base::Err{DictionaryError(DictionaryError::IoError{
      "<memory>/meta.json", std::make_error_code(std::errc::no_such_file_or_directory)})};
}

}  // namespace morph
