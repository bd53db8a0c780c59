// The word analysis chain: one normalised word into its parses, before any
// ranking, in a fixed order that the ranking's stable sorts start from.
//
// parse (whole words built from parts, then the base analysis):
//   1. a superlative with "наи" (words of seven characters or more);
//   2. an adverb with "по-";
//   3. a repeated word "X-X";
//   4. the base analysis; when it is weak (empty, "UNKN" first, or a first
//      score below 1.0) and the word has a hyphen: a hyphenated compound,
//      else a word with a particle, else the base result.
// parse_base:
//   1. special tokens; 2. the dictionary with е/ё spellings; 3. the known
//   prefixes ("нейро", "микро", ...) before a dictionary noun or adjective;
//   4. suffix prediction; 5. ending patterns (never empty).
// The first step that gives parses ends each level.
//
// Errors: a DictionaryError of any lookup ends the chain; nothing partial is
// returned. Thread-safe: reads the shared dictionary only.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_WORD_CHAIN_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_WORD_CHAIN_H_

#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/parse.h"

namespace morph {

namespace word {

// REQUIRES: `word` is normalised (trimmed, lower case).
base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word);

// The base analysis; the compound rules call it on the parts of a word.
base::Result<std::vector<Parse>, DictionaryError> parse_base(const DictionaryAnalyzer& dictionary,
                                                             std::string_view word);

}  // namespace word

namespace prefixes {

// The parses of a word that is a known prefix followed by a dictionary noun
// or adjective (not a name, surname, patronymic or abbreviation, and not of
// a paradigm with "по"/"наи" forms): score 0.75, the prefix in front of the
// normal form and of the stem, so the word inflects with its prefix.
base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word);

}  // namespace prefixes

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_WORD_CHAIN_H_
