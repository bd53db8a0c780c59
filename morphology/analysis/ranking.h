// Ranking of the parses of one word, best first.
//
// rank: a stable sort by priority (dictionary-strength scores first, then
// the part-of-speech rank NOUN < VERB/INFN < ADJF/NUMR/NPRO < ADJS/ADVB/PRTF
// < PRTS/GRND/PRED < anything else, then nominative first, then fewer
// grammemes), then a stable sort by score, highest first (IEEE total order).
// statistical: a further stable sort by the word-tag frequency, highest
// first; the first lookup error is returned.
// Thread-safe: pure functions over the read-only probability table.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_RANKING_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_RANKING_H_

#include <cstddef>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/parse.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/word_tag_probabilities.h"

namespace morph::ranking {

// (score below 1.0, part-of-speech rank, lacks "nomn", grammeme count),
// each compared ascending.
using Priority = std::tuple<bool, int, bool, std::size_t>;
Priority priority(const Parse& parse);

void rank(std::vector<Parse>& parses);

base::Result<std::vector<Parse>, DictionaryError> statistical(std::string_view key, std::vector<Parse> ranked,
                                                              const WordTagProbabilities& probabilities);

}  // namespace morph::ranking

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_RANKING_H_
