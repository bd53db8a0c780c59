// Suffix prediction: parses for a word the dictionary does not hold, guessed
// from its ending with the dictionary's ending tables.
//
// The tables are taken last to first (built-in: "наи", "по", the empty
// prefix), each only when the word starts with its paradigm prefix. In each,
// the endings of max_suffix_length down to one character are tried; the
// longest ending with a usable record ends that table's search. Every record
// is rebuilt through its paradigm, so a guess carries a stem, paradigm and
// form and can be inflected. Score: count × 0.5 / (1 + the counts of the
// ending's usable records). Records of closed word classes (NUMR, NPRO,
// PRED, PREP, CONJ, PRCL, INTJ, Apro) are skipped; a (text, tag, paradigm)
// seen before is not added again. The result is sorted by score, stably.
//
// Words shorter than four characters, and a dictionary without ending
// tables, give an empty list. Errors: DictionaryError for a damaged table or
// record. Thread-safe: reads the shared dictionary only.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_PREDICTION_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_PREDICTION_H_

#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/parse.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::prediction {

// REQUIRES: `word` is normalised (trimmed, lower case).
base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word);

}  // namespace morph::prediction

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_PREDICTION_H_
