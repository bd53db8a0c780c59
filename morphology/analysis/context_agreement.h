// The small tests the context rules are built on: parts of speech of a
// parse list, grammemes of a parse, the cases a preposition governs, and
// whether a modifier agrees with a noun or a subject with a verb.
//
// A parse "holds" a grammeme when its tag's grammeme set contains it; the
// part of speech is never looked up there. Comparisons are byte-exact.
// Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_AGREEMENT_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_AGREEMENT_H_

#include <initializer_list>
#include <string_view>
#include <vector>

#include "morphology/analysis/parse.h"

namespace morph::context::agreement {

using Codes = std::initializer_list<std::string_view>;

// True when `parse`'s grammeme set contains `code`.
bool holds(const Parse& parse, std::string_view code);

// True when `parses` is not empty and every part of speech is in `pos`.
bool all_pos(const std::vector<Parse>& parses, Codes pos);

// True when `parse` holds at least one of `codes`.
bool has_any(const Parse& parse, Codes codes);
bool has_any(const Parse& parse, const std::vector<std::string_view>& codes);

// The cases the preposition written exactly as `preposition` governs, in
// table order; empty for any other text.
std::vector<std::string_view> preposition_cases(std::string_view preposition);

// Case, number and (unless either is plural) gender are compatible.
bool nominal_agreement(const Parse& modifier, const Parse& noun);

// `subject` can be the grammatical subject of `verb`.
bool subject_agreement(const Parse& subject, const Parse& verb);

}  // namespace morph::context::agreement

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_AGREEMENT_H_
