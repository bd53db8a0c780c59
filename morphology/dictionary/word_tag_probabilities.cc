/*
 * Loads the graph and the tag list, then answers a lookup by joining the word with each spelling
 * of the tag and asking the graph for that key. The tag list is needed because graph keys hold
 * tags as text, and one tag may be spelled in several ways. Stored values are checked at lookup
 * and not at load, so a table with a bad value still loads and fails only when that key is asked
 * for.
 */
#include "morphology/dictionary/word_tag_probabilities.h"

#include <algorithm>
#include <string>

#include "morphology/data/embedded_data.h"

namespace morph {
namespace {

// These paths only label errors; the bytes themselves are passed in by the caller.
constexpr const char* kGraphPath = "<memory>/p_t_given_w.intdawg";
constexpr const char* kTagsPath = "<memory>/probability-tags.json";
constexpr std::uint32_t kMillion = 1000000;

}  // namespace

base::Result<WordTagProbabilities, DictionaryError> WordTagProbabilities::from_bytes(std::string_view graph,
                                                                                     std::string_view tag_list) {
  // The graph is decoded first, so when both inputs are broken its error is the one reported.
  auto dawg = dawg::IntegerDawg::from_bytes(graph, kGraphPath);
  if (!dawg.ok()) return base::Err<DictionaryError>{std::move(dawg).error()};
  auto tags = probability_tags::decode(tag_list, kTagsPath);
  if (!tags.ok()) return base::Err<DictionaryError>{std::move(tags).error()};
  return WordTagProbabilities(std::move(dawg).value(), std::move(tags).value());
}

base::Result<WordTagProbabilities, DictionaryError> WordTagProbabilities::embedded() {
  return from_bytes(embedded_probability_graph(), embedded_probability_tags());
}

base::Result<std::uint32_t, DictionaryError> WordTagProbabilities::frequency(std::string_view word,
                                                                             const Tag& tag) const {
  auto strings = tag_strings_.find(tag);
  // An unlisted tag has no spelling to look up, which counts as frequency 0 and not as an error.
  if (strings == tag_strings_.end()) return 0u;
  std::uint32_t best = 0;
  std::string key;
  for (const std::string& spelling : strings->second) {
    // assign() overwrites the previous key, so one buffer serves all spellings: "w" and "NOUN,sing
    // anim" give "w:NOUN,sing anim".
    key.assign(word).append(":").append(spelling);
    auto value = dawg_.get(key);
    if (!value.ok()) return base::Err<DictionaryError>{std::move(value).error()};
    // The lookup itself succeeded but the key is absent; another spelling may still be present.
    if (!value->has_value()) continue;
    // Checked before the maximum is taken, so an out-of-range value fails the lookup instead of
    // becoming its answer. Exactly 1000000 passes.
    if (**value > kMillion) {
      return base::Err<DictionaryError>{DictionaryError::invalid(kGraphPath, ValidationError::InvalidProbability{**value})};
    }
    best = std::max(best, **value);
  }
  return best;
}

}  // namespace morph
