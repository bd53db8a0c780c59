/*
 * Guesses parses by finding the longest known ending of the word in each suffix table and
 * rebuilding the word through the paradigms recorded there. Scores are shared out within one
 * table, then the guesses of all tables are merged by score. The set of seen keys spans the
 * tables, so a guess repeated by a later-visited table is dropped.
 */
#include "morphology/analysis/prediction.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "morphology/analysis/word_text.h"

namespace morph::prediction {
namespace {

constexpr std::size_t kMinWordLength = 4;
constexpr double kScoreFactor = 0.5;
constexpr std::array<std::string_view, 8> kSkipped = {"NUMR", "NPRO", "PRED", "PREP", "CONJ", "PRCL", "INTJ", "Apro"};

// The form is not part of the key: two forms of one paradigm with the same text and tag count as
// one guess, and the first stays.
struct Key {
  std::string text;
  Tag tag;
  std::uint16_t paradigm;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  std::size_t operator()(const Key& k) const noexcept {
    return (std::hash<std::string>()(k.text) * 31 + std::hash<Tag>()(k.tag)) * 31 + k.paradigm;
  }
};

bool skipped(const Tag& tag) {
  return std::any_of(kSkipped.begin(), kSkipped.end(), [&](std::string_view code) { return tag.contains(code); });
}

}  // namespace

base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word) {
  const std::vector<text::Char> chars = text::chars(word);
  if (chars.size() < kMinWordLength) return std::vector<Parse>();
  // Bounded by the word's length so that the index chars.size() - n below stays valid; at n equal
  // to that length the whole word is the ending.
  const std::size_t longest =
      std::min<std::uint64_t>(dictionary.tables().metadata.compile_options.max_suffix_length, chars.size());
  const std::vector<std::string>& prefixes = dictionary.tables().metadata.compile_options.paradigm_prefixes;
  const std::vector<SuffixPrediction>& tables = dictionary.predictions();

  std::unordered_set<Key, KeyHash> seen;
  std::vector<Parse> result;
  for (std::size_t t = tables.size(); t-- > 0;) {
    // A table with an index beyond the prefixes is tried for every word.
    if (t < prefixes.size() && !word.starts_with(prefixes[t])) continue;
    const SuffixPrediction& table = tables[t];
    for (std::size_t n = longest; n >= 1; --n) {
      const std::size_t cut = chars[chars.size() - n].offset;
      const std::string_view head = word.substr(0, cut), ending = word.substr(cut);
      auto matches = table.dawg.get_with_yo(ending);
      if (!matches.ok()) return base::Err{std::move(matches).error()};
      // Starts at 1 for the formula's denominator; a value above 1 later tells that a usable
      // record was found.
      double total = 1.0;
      std::vector<Parse> candidates;
      for (const auto& match : *matches) {
        const std::string text = std::string(head) + match.spelling;
        for (const dawg::PredictionRecord& record : match.records) {
          auto parse = dictionary.resolve(text, record.paradigm, record.form);
          if (!parse.ok()) {
            // The paradigm's affixes do not fit this text, so only this record is dropped; other
            // errors end the call.
            if (parse.error().get_if<BinaryError::AffixMismatch>() != nullptr) continue;
            return base::Err{DictionaryError::binary(table.path, parse.error())};
          }
          if (record.count == 0 || skipped(parse->tag)) continue;
          // Added before the duplicate check, so a repeated guess still weighs in the denominator
          // and still ends this table's search, even if no candidate is left.
          total += record.count;
          if (!seen.insert(Key{text, parse->tag, record.paradigm}).second) continue;
          // The text may hold the match's spelling of the ending; the parse reports the word as
          // given.
          parse->word = std::string(word);
          parse->score = record.count;
          candidates.push_back(std::move(parse).value());
        }
      }
      if (total > 1.0) {
        for (Parse& p : candidates) {
          // Counts 3 and 1 give a total of 5 and scores 0.3 and 0.1; the sum stays below 0.5.
          p.score = p.score * kScoreFactor / total;
          result.push_back(std::move(p));
        }
        break;
      }
    }
  }
  std::stable_sort(result.begin(), result.end(), [](const Parse& a, const Parse& b) {
    return std::strong_order(a.score, b.score) == std::strong_ordering::greater;
  });
  return result;
}

}  // namespace morph::prediction
