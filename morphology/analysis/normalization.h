// Normalisation of a word at the entry of every word operation: the word
// is trimmed and lower-cased once, and every result carries that key.
//
// The trim set is every character with the Unicode White_Space property and
// the four separator controls U+001C to U+001F; characters inside the word
// are untouched. Lower-casing is the full Unicode mapping; bytes that are not
// valid UTF-8 become U+FFFD. Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_NORMALIZATION_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_NORMALIZATION_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/parse.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph::normalization {

// The word trimmed and lower-cased: the key of every analysis.
std::string normalize_input(std::string_view word);

// `analyse` on the normalised key of `word`; an empty key gives an empty list.
template <typename Analyse>
base::Result<std::vector<Parse>, DictionaryError> parse(std::string_view word, Analyse&& analyse) {
  const std::string key = normalize_input(word);
  if (key.empty()) return std::vector<Parse>();
  return std::forward<Analyse>(analyse)(key);
}

}  // namespace morph::normalization

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_NORMALIZATION_H_
