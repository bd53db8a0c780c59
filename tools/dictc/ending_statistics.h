// The ending statistics behind suffix prediction: for each paradigm prefix,
// how often a word ending of one to `max_suffix_length` characters occurred
// with a paradigm form.
//
// Only lexemes of paradigms with at least `min_paradigm_popularity` lexemes
// count. A form of prefix i counts in table i with each ending that is at
// least as long as the form's suffix and lies within the word after its
// prefix. An ending is kept, with all its records, when its counts add up to
// at least `min_ending_freq`.
//
// Thread-safe: pure function; the result is ordered (ending bytes, then
// paradigm, then form), so equal input gives equal output.
#ifndef BLANKO_TOOLS_DICTC_ENDING_STATISTICS_H_
#define BLANKO_TOOLS_DICTC_ENDING_STATISTICS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dictc/paradigm_table.h"

namespace dictc {

struct EndingOptions {
  std::uint64_t min_ending_freq = 2;
  std::uint64_t min_paradigm_popularity = 3;
  std::uint64_t max_suffix_length = 5;
  std::vector<std::string> paradigm_prefixes = {"", "по", "наи"};
};

struct EndingRecord {
  std::string ending;
  std::uint32_t count = 0;
  std::uint16_t paradigm = 0;
  std::uint16_t form = 0;

  bool operator==(const EndingRecord&) const = default;
};

// One list per paradigm prefix, in prefix order.
std::vector<std::vector<EndingRecord>> ending_statistics(const ParadigmTable& table, const EndingOptions& options);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_ENDING_STATISTICS_H_
