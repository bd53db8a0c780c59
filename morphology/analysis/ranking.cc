/*
 * Orders parses with stable sorts applied from the weakest criterion to the strongest, so each
 * later sort leaves the earlier order standing among its ties. The statistical step expects a list
 * already ranked and puts word-tag frequency above everything before it.
 */
#include "morphology/analysis/ranking.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>

namespace morph::ranking {
namespace {

int pos_rank(const std::string& pos) {
  if (pos == "NOUN") return 0;
  if (pos == "VERB" || pos == "INFN") return 1;
  if (pos == "ADJF" || pos == "NUMR" || pos == "NPRO") return 2;
  if (pos == "ADJS" || pos == "ADVB" || pos == "PRTF") return 3;
  if (pos == "PRTS" || pos == "GRND" || pos == "PRED") return 4;
  return 10;
}

}  // namespace

// Smaller is better in each field, and false sorts before true: a noun with score 1.0, "nomn" and
// "sing" gives (false, 0, false, 2).
Priority priority(const Parse& parse) {
  // A score that is not a number is not below 1.0.
  return {parse.score < 1.0, pos_rank(parse.tag.pos()), !parse.tag.contains("nomn"), parse.tag.grammemes().size()};
}

void rank(std::vector<Parse>& parses) {
  std::stable_sort(parses.begin(), parses.end(),
                   [](const Parse& a, const Parse& b) { return priority(a) < priority(b); });
  // Score outweighs priority: a verb at 0.6 precedes a noun at 0.5, while at equal scores the noun
  // leads.
  std::stable_sort(parses.begin(), parses.end(), [](const Parse& a, const Parse& b) {
    return std::strong_order(a.score, b.score) == std::strong_ordering::greater;
  });
}

base::Result<std::vector<Parse>, DictionaryError> statistical(std::string_view key, std::vector<Parse> ranked,
                                                              const WordTagProbabilities& probabilities) {
  std::vector<std::pair<std::uint32_t, Parse>> pairs;
  pairs.reserve(ranked.size());
  for (Parse& p : ranked) {
    // The tag must be read before the parse is moved into its pair.
    auto frequency = probabilities.frequency(key, p.tag);
    if (!frequency.ok()) return base::Err{std::move(frequency).error()};
    pairs.emplace_back(*frequency, std::move(p));
  }
  // Compares frequencies alone, as Parse has no ordering; equal ones keep their rank.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Parse> out;
  out.reserve(pairs.size());
  for (auto& pair : pairs) out.push_back(std::move(pair.second));
  return out;
}

}  // namespace morph::ranking
