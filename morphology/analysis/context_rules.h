// The context module's two entry points: the support of each parse of one
// word of a sentence (`rules::evaluate`), and the decision among the word's
// readings that the support gives (`decision::decide`).
//
// A caller analyses every token of a sentence (words and punctuation marks
// alike, the negation particle as the token "не"), then for each word
// evaluates and decides. Nothing here calls the analyser or the dictionary.
//
// Input outside the contract gets a defined answer: `evaluate` with lists
// of different lengths or an index outside them gives an empty support
// list; `decide` leaves out of its readings a support entry whose position
// is not in the parse list. Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_RULES_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_RULES_H_

#include <cstddef>
#include <vector>

#include "morphology/analysis/context_constructions.h"
#include "morphology/analysis/context_types.h"
#include "morphology/analysis/parse.h"

namespace morph::context {

namespace rules {

// One entry per parse of the word at `index`, in its list's order: the
// rules that hold for that parse and their summed weight.
std::vector<CandidateSupport> evaluate(const Words& words, const Candidates& candidates, std::size_t index);

}  // namespace rules

namespace decision {

// The readings with the highest support among `parses` and how firm the
// choice is; `support` (as `rules::evaluate` made it) is taken over.
ContextDecision decide(const std::vector<Parse>& parses, std::vector<CandidateSupport> support);

}  // namespace decision

}  // namespace morph::context

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_RULES_H_
