// Word-tag probabilities from corpus counts.
//
// The input is a TSV text, one "word<TAB>tag string<TAB>count" per line
// (empty lines are skipped, a final carriage return is dropped). Words are
// lower-cased; a tag string is kept as written and must hold known grammeme
// codes separated by commas or blanks, no colon. Counts of a repeated (word,
// tag string) add up.
//
// P(tag | word) is each count's share of the word's total in millionths,
// rounded down; a share that rounds to 0 gives no entry. The result holds
// the keys "word:tag string" in byte order with their values, and the tag
// strings the keys use, in byte order.
//
// Errors are English texts with the line number. Thread-safe: pure function.
#ifndef BLANKO_TOOLS_DICTC_FREQUENCIES_H_
#define BLANKO_TOOLS_DICTC_FREQUENCIES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace dictc {

struct ProbabilityTable {
  std::vector<std::pair<std::string, std::uint32_t>> entries;  // key, millionths
  std::vector<std::string> tag_strings;
};

base::Result<ProbabilityTable> probabilities_from_tsv(std::string_view tsv, std::string_view name);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_FREQUENCIES_H_
