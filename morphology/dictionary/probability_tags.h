// The tag list of the word-tag probability table (probability-tags.json): a
// JSON array of tag strings. Because the probability graph is keyed by the
// string, not by the tag, the decoded list maps each Tag to the distinct
// strings that spell it, in order of first occurrence.
//
// A string is split at commas and Unicode white space, empty pieces dropped;
// the first piece is the part of speech. A string with no piece, a colon or
// a zero character is refused with InvalidProbabilityTag and its index.
// Errors: ParseError (not a JSON array of texts) or InvalidData, both with
// the given path. Thread-safe: pure function.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_PROBABILITY_TAGS_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_PROBABILITY_TAGS_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/tag.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph {

using TagStrings = std::unordered_map<Tag, std::vector<std::string>>;

namespace probability_tags {

base::Result<TagStrings, DictionaryError> decode(std::string_view bytes, const std::filesystem::path& path);

}  // namespace probability_tags
}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_PROBABILITY_TAGS_H_
