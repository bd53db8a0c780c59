/*
 * Counts, separately for each paradigm prefix, how many lexemes show a word ending in a given
 * paradigm and form. A first pass fills ordered maps, a second drops rare endings and flattens the
 * rest, sorted by ending, paradigm and form.
 */
#include "tools/dictc/ending_statistics.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

namespace dictc {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte Cyrillic letter
// counts once.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Byte offsets of the character starts of `text`.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::vector<std::vector<EndingRecord>> ending_statistics(const ParadigmTable& table, const EndingOptions& options) {
  using Counts = std::map<std::string, std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint64_t>>;
  std::vector<Counts> counts(options.paradigm_prefixes.size());

  for (const CompiledLexeme& lexeme : table.lexemes) {
    if (table.popularity[lexeme.paradigm] < options.min_paradigm_popularity) continue;
    const std::vector<StoredForm>& forms = table.paradigms[lexeme.paradigm];
    for (std::size_t j = 0; j < forms.size(); ++j) {
      const std::string& word = lexeme.words[j];
      const std::size_t prefix = forms[j].prefix;
      std::vector<std::size_t> starts = character_starts(word);
      // An ending holds the whole suffix but never reaches into the prefix. "побыстрее" with "по"
      // and "ее" has 9 - 2 = 7 characters available, so a limit of 5 gives endings of 2 to 5. A
      // suffix above the limit gives none.
      const std::size_t available = starts.size() - characters(options.paradigm_prefixes[prefix]);
      const std::size_t shortest = std::max<std::size_t>(1, characters(table.suffixes[forms[j].suffix]));
      const std::size_t longest = std::min<std::uint64_t>(options.max_suffix_length, available);
      for (std::size_t n = shortest; n <= longest; ++n) {
        std::string ending = word.substr(starts[starts.size() - n]);
        ++counts[prefix][ending][{lexeme.paradigm, static_cast<std::uint16_t>(j)}];
      }
    }
  }

  std::vector<std::vector<EndingRecord>> out(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (const auto& [ending, records] : counts[i]) {
      std::uint64_t total = 0;
      for (const auto& [key, count] : records) total += count;
      // The limit applies to the ending's sum over its records: two records of 1 pass a limit of
      // 2.
      if (total < options.min_ending_freq) continue;
      for (const auto& [key, count] : records) {
        const auto stored = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
        out[i].push_back({ending, stored, key.first, key.second});
      }
    }
  }
  return out;
}

}  // namespace dictc
