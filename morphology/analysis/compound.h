// Words built from parts: adverbs with "по-", repeated words ("X-X"),
// hyphenated compounds and words with a hyphenated particle ("-то", "-ка").
//
// All parses made here are synthetic (no stem, paradigm or form, score 1.0)
// except those of `particle`, which keep the stem, paradigm and form of the
// rest's parses (score × 0.9), so such words inflect with the particle put
// back. A rule that does not apply gives nothing; a DictionaryError of a
// lookup is passed on. Thread-safe: reads the shared dictionary only.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_COMPOUND_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_COMPOUND_H_

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/parse.h"

namespace morph::compound {

// "по-" + at least two characters, ending in "ому", "ему", "ски", "цки" or
// "ьи": an adverb (ADVB). No dictionary access.
std::optional<Parse> adverb(std::string_view word);

// Left and right of the first "-" equal, and the left part analysed to
// something other than "UNKN": the word with the tag of that first parse.
base::Result<std::optional<Parse>, DictionaryError> repeated(const DictionaryAnalyzer& dictionary,
                                                             std::string_view word);

// The tag of the right part's first parse (not UNKN or PRCL); when the left
// part agrees (a dictionary-strength parse, not "пол", not a short
// adjective or adverb in "е"/"о"), animacy and transitivity come from it and
// the normal form joins both normal forms; otherwise the left part is kept
// as written.
base::Result<std::optional<Parse>, DictionaryError> hyphenated(const DictionaryAnalyzer& dictionary,
                                                               std::string_view word);

// When `source` holds either code of `pair`, both codes are removed from
// `tag` and each put back when `source` holds it; else `tag` is unchanged.
void replace_features(Tag& tag, const std::vector<std::string>& source,
                      const std::pair<std::string_view, std::string_view>& pair);

// The word ends with a particle ("-ка", "-то", "-таки", "-де", "-тко", "-тка",
// "-с", "-ста"): the parses of the rest, each with the whole word, the
// particle after its normal form and its score × 0.9.
base::Result<std::optional<std::vector<Parse>>, DictionaryError> particle(const DictionaryAnalyzer& dictionary,
                                                                          std::string_view word);

}  // namespace morph::compound

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_COMPOUND_H_
