// Ending patterns: the last resort of the analysis chain. A word that
// nothing else analysed gets a parse from its ending (verb, adjective and
// noun endings, in that order; every matching row adds one parse, and the
// word must be longer than the ending), else one "UNKN" parse with score
// 0.1. The parses are synthetic: they cannot be inflected into other forms.
// Thread-safe: a pure function.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_PATTERNS_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_PATTERNS_H_

#include <string_view>
#include <vector>

#include "morphology/analysis/parse.h"

namespace morph::patterns {

// Never empty.
std::vector<Parse> parse(std::string_view word);

}  // namespace morph::patterns

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_PATTERNS_H_
