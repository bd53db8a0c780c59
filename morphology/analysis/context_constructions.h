// The context rules that look past a word's immediate neighbours: a subject
// after its verb («пришла весна»), an infinitive governed by a modal or
// phase verb («хочу читать», «будет читать»), an imperative at the start of
// a clause with its object («Читай книгу»), and the shared test whether a
// verb has a subject in front of it.
//
// Arguments: the sentence's tokens `words`, the parse list of every token
// `candidates`, the position of the judged word and one of its parses.
// Positions outside the lists read as an empty token and an empty parse
// list, so no call reads outside them. Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_CONSTRUCTIONS_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_CONSTRUCTIONS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/analysis/parse.h"

namespace morph::context {

using Words = std::vector<std::string>;
using Candidates = std::vector<std::vector<Parse>>;

// The token at `position`, or the empty text outside `words`.
std::string_view token_at(const Words& words, std::size_t position);
// The parse list at `position`, or an empty list outside `candidates`.
const std::vector<Parse>& parses_at(const Candidates& candidates, std::size_t position);

// `verb` holds "indc" and its normal form is a governing verb ("мочь",
// "хотеть", ...; "быть" only in the future with an imperfective `infinitive`).
bool governs(const Parse& verb, const Parse& infinitive);

namespace constructions {

// The verb at `position` read as `verb` has a subject in front of it (one
// "не" between them is skipped).
bool has_subject(const Words& words, const Candidates& candidates, std::size_t position, const Parse& verb);

bool inverted_subject(const Words& words, const Candidates& candidates, std::size_t index, const Parse& candidate);
bool infinitive_governed(const Words& words, const Candidates& candidates, std::size_t index, const Parse& candidate);
bool imperative_with_object(const Words& words, const Candidates& candidates, std::size_t index,
                            const Parse& candidate);

}  // namespace constructions

namespace phrases {

// A noun after «два», «три», «четыре» in the case and number they demand.
bool numeral_agreement(const Candidates& candidates, std::size_t index, const Parse& candidate);

// The noun of «в/на + place + быть + noun», as in «На столе есть книга.».
bool locative_existence(const Words& words, const Candidates& candidates, std::size_t index, const Parse& candidate);

}  // namespace phrases

}  // namespace morph::context

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_CONSTRUCTIONS_H_
