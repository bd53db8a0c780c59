/*
 * Strips the prefix and a superlative ending, then asks the dictionary for positive forms built
 * from what remains. The first lookup that finds anything decides the result, so the order of
 * stems and suffixes is a precedence.
 */
#include "morphology/analysis/superlative.h"

#include <string>
#include <vector>

#include "morphology/analysis/word_text.h"

namespace morph::superlative {
namespace {

constexpr std::string_view kPrefix = "наи";
constexpr std::string_view kEndings[] = {"ейший", "ейшая", "ейшее",  "ейшие", "ейшего", "ейшему", "ейшим", "ейших",
                                         "айший", "айшая", "айшее",  "айшие", "айшего", "айшему", "айшим", "айших"};
constexpr std::string_view kPositive[] = {"ный", "ый", "ий"};
constexpr std::string_view kNot = "не";

}  // namespace

base::Result<std::optional<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word) {
  if (!word.starts_with(kPrefix)) return std::optional<Parse>();
  const std::string_view rest = word.substr(kPrefix.size());
  for (std::string_view ending : kEndings) {
    if (!rest.ends_with(ending)) continue;
    const std::string_view root = rest.substr(0, rest.size() - ending.size());
    std::vector<std::string_view> stems;
    // Four characters leave at least two after "не" is removed. For "наинеприятнейший" the root is
    // "неприятн", so "приятн" is tried before "неприятн".
    if (root.starts_with(kNot) && text::char_count(root) >= 4) stems.push_back(root.substr(kNot.size()));
    stems.push_back(root);
    for (std::string_view stem : stems) {
      // For "наиважнейший" the stem "важн" is looked up as "важнный", then "важный", then
      // "важний".
      for (std::string_view suffix : kPositive) {
        auto found = dictionary.parse_exact(std::string(stem) + std::string(suffix));
        if (!found.ok()) return base::Err{std::move(found).error()};
        if (found->empty()) continue;
        // Only the dictionary's first parse is used, so its order decides the normal form and tag.
        const Parse& p = found->front();
        std::vector<std::string> grammemes = p.tag.grammemes();
        // May be appended at the end, because the Tag constructor sorts again.
        grammemes.push_back("Supr");
        return std::optional<Parse>(
            Parse::synthetic(std::string(word), p.normal_form, Tag(p.tag.pos(), std::move(grammemes)), 1.0));
      }
    }
    // Endings exclude each other: no other can match.
    return std::optional<Parse>();
  }
  return std::optional<Parse>();
}

}  // namespace morph::superlative
