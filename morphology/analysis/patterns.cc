/*
 * Guesses parses from a fixed table of endings, without a dictionary. Each row is tested against
 * the word; a match cuts the ending off, builds a normal form by the row's rule and adds a
 * synthetic parse. The order of the rows is the order of the result, which is not sorted here.
 */
#include "morphology/analysis/patterns.h"

#include <initializer_list>
#include <string>

namespace morph::patterns {
namespace {

// How a row forms the normal form from the word and its stem.
enum class Normal { kWord, kStemT, kStemYj };

struct Row {
  std::string_view ending;
  std::string_view pos;
  std::initializer_list<std::string_view> grammemes;
  Normal normal;
  double score;
};

// Verbs, then adjectives, then nouns.
const Row kRows[] = {
    {"ть", "INFN", {}, Normal::kWord, 0.6},
    {"ти", "INFN", {}, Normal::kWord, 0.6},
    {"чь", "INFN", {}, Normal::kWord, 0.6},
    {"ет", "VERB", {"3per", "sing", "pres"}, Normal::kStemT, 0.6},
    {"ут", "VERB", {"3per", "plur", "pres"}, Normal::kStemT, 0.6},
    {"ют", "VERB", {"3per", "plur", "pres"}, Normal::kStemT, 0.6},
    {"ый", "ADJF", {"masc", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"ий", "ADJF", {"masc", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"ой", "ADJF", {"masc", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"ая", "ADJF", {"femn", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"яя", "ADJF", {"femn", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"ое", "ADJF", {"neut", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"ее", "ADJF", {"neut", "nomn", "sing"}, Normal::kStemYj, 0.6},
    {"а", "NOUN", {"femn", "nomn", "sing", "inan"}, Normal::kWord, 0.4},
    {"ы", "NOUN", {"femn", "nomn", "plur", "inan"}, Normal::kWord, 0.4},
    {"ой", "NOUN", {"femn", "gent", "sing", "inan"}, Normal::kWord, 0.4},
    {"ем", "NOUN", {"masc", "ablt", "sing", "inan"}, Normal::kWord, 0.4},
    {"ами", "NOUN", {"femn", "ablt", "plur", "inan"}, Normal::kWord, 0.4},
};

}  // namespace

std::vector<Parse> parse(std::string_view word) {
  std::vector<Parse> out;
  for (const Row& row : kRows) {
    // Sizes are in bytes, but a matched ending consists of whole UTF-8 letters, so the cut never
    // splits one. A word equal to the ending is passed over because its stem would be empty.
    if (!word.ends_with(row.ending) || word.size() == row.ending.size()) continue;
    const std::string_view stem = word.substr(0, word.size() - row.ending.size());
    std::string normal;
    // "читает" matches "ет" and becomes "чита" + "ть"; "красная" matches "ая" and becomes "красн"
    // + "ый". One word can match two rows: "мамой" gives an adjective with "мамый" at 0.6, then a
    // noun with "мамой" at 0.4. Noun rows keep the word itself, even for plural endings.
    switch (row.normal) {
      case Normal::kWord:
        normal = std::string(word);
        break;
      case Normal::kStemT:
        normal = std::string(stem) + "ть";
        break;
      case Normal::kStemYj:
        normal = std::string(stem) + "ый";
        break;
    }
    out.push_back(Parse::synthetic(std::string(word), std::move(normal), Tag(std::string(row.pos), row.grammemes),
                                   row.score));
  }
  // Keeps the promise of a non-empty result, also for an empty word, which matches no row.
  if (out.empty()) out.push_back(Parse::synthetic(std::string(word), std::string(word), Tag(), 0.1));
  return out;
}

}  // namespace morph::patterns
