// WordTagProbabilities: P(tag | word) in millionths, from the integer word
// graph p_t_given_w.intdawg (keys "word:tag string") and its tag list
// probability-tags.json. The analyser ranks the parses of a word by it.
//
// frequency() looks up every string that spells the tag and answers the
// largest value; an absent key, or a tag the list does not hold, is 0. A
// stored value above 1,000,000 is InvalidProbability.
// Errors carry the paths "<memory>/p_t_given_w.intdawg" and
// "<memory>/probability-tags.json".
// Read-only after construction: share it freely between threads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_WORD_TAG_PROBABILITIES_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_WORD_TAG_PROBABILITIES_H_

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "morphology/analysis/tag.h"
#include "morphology/dictionary/dawg_integer_dawg.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/probability_tags.h"

namespace morph {

class WordTagProbabilities {
 public:
  // Decodes the graph, then the tag list; the first error is returned.
  static base::Result<WordTagProbabilities, DictionaryError> from_bytes(std::string_view graph,
                                                                        std::string_view tag_list);
  // from_bytes over the built-in blocks.
  static base::Result<WordTagProbabilities, DictionaryError> embedded();

  // REQUIRES: `word` is already normalised (trimmed, lower case).
  base::Result<std::uint32_t, DictionaryError> frequency(std::string_view word, const Tag& tag) const;

 private:
  WordTagProbabilities(dawg::IntegerDawg dawg, TagStrings tag_strings)
      : dawg_(std::move(dawg)), tag_strings_(std::move(tag_strings)) {}

  dawg::IntegerDawg dawg_;
  TagStrings tag_strings_;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_WORD_TAG_PROBABILITIES_H_
