// Superlatives with "наи": "наи" + a stem + a superlative ending ("ейший",
// "айшая", ...) is analysed through the positive form found in the
// dictionary (stem + "ный", "ый" or "ий", looked up exactly; for a stem
// beginning with "не", the stem without it first). The one parse carries
// that form's normal form and tag with "Supr" added; it is synthetic (no
// stem, paradigm or form), score 1.0. Nothing found is no parse.
// Errors: DictionaryError of a lookup. Thread-safe: reads the dictionary.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_SUPERLATIVE_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_SUPERLATIVE_H_

#include <optional>
#include <string_view>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/parse.h"

namespace morph::superlative {

base::Result<std::optional<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word);

}  // namespace morph::superlative

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_SUPERLATIVE_H_
