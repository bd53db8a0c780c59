/*
 * Recognises words built from parts, by spelling alone for adverbs and through word::parse_base
 * for the other patterns. The rules do not call one another: each tests its own shape of word,
 * looks up one or both parts and builds its answer from the parses found. An empty optional means
 * the rule does not apply, while a failed lookup returns at once as an error, so a caller can tell
 * the two apart. `repeated` and `hyphenated` share `split`, which cuts at the first hyphen;
 * `particle` matches at the end of the word instead.
 */
#include "morphology/analysis/compound.h"

#include <algorithm>
#include <string>

#include "morphology/analysis/word_chain.h"
#include "morphology/analysis/word_text.h"

namespace morph::compound {
namespace {

constexpr std::string_view kAdverbPrefix = "по-";
constexpr std::string_view kAdverbEndings[] = {"ому", "ему", "ски", "цки", "ьи"};
// Each entry starts with its one hyphen, so a word can end in at most one of them ("-тка" does not
// also match "-ка") and their order has no effect.
constexpr std::string_view kParticles[] = {"-ка", "-то", "-таки", "-де", "-тко", "-тка", "-с", "-ста"};

bool is_pos(const Parse& p, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), p.tag.pos()) != codes.end();
}

// The left and right of the first "-", or nothing without one.
std::optional<std::pair<std::string_view, std::string_view>> split(std::string_view word) {
  const std::size_t hyphen = word.find('-');
  if (hyphen == std::string_view::npos) return std::nullopt;
  // Both views point into `word` and last as long as its text. "a-b-c" gives "a" and "b-c"; a
  // hyphen at either end gives an empty part.
  return std::make_pair(word.substr(0, hyphen), word.substr(hyphen + 1));
}

}  // namespace

std::optional<Parse> adverb(std::string_view word) {
  // Five is the three characters of "по-" plus two. Characters are counted because a Cyrillic
  // letter takes two bytes in UTF-8.
  if (!word.starts_with(kAdverbPrefix) || text::char_count(word) < 5) return std::nullopt;
  for (std::string_view ending : kAdverbEndings) {
    if (word.ends_with(ending)) return Parse::synthetic(std::string(word), std::string(word), Tag("ADVB", {}), 1.0);
  }
  return std::nullopt;
}

base::Result<std::optional<Parse>, DictionaryError> repeated(const DictionaryAnalyzer& dictionary,
                                                             std::string_view word) {
  auto parts = split(word);
  // "x-x-x" splits into "x" and "x-x", so a threefold repetition is not accepted here.
  if (!parts || parts->first != parts->second) return std::optional<Parse>();
  auto left = word::parse_base(dictionary, parts->first);
  if (!left.ok()) return base::Err{std::move(left).error()};
  if (left->empty() || left->front().tag.pos() == "UNKN") return std::optional<Parse>();
  return std::optional<Parse>(Parse::synthetic(std::string(word), std::string(word), left->front().tag, 1.0));
}

// With the pair "anim"/"inan", a tag holding "femn" and "inan" and a source holding "anim" give
// "femn" and "anim".
void replace_features(Tag& tag, const std::vector<std::string>& source,
                      const std::pair<std::string_view, std::string_view>& pair) {
  auto holds = [&](std::string_view code) { return std::find(source.begin(), source.end(), code) != source.end(); };
  if (!holds(pair.first) && !holds(pair.second)) return;
  std::vector<std::string> grammemes;
  for (const std::string& g : tag.grammemes()) {
    if (g != pair.first && g != pair.second) grammemes.push_back(g);
  }
  if (holds(pair.first)) grammemes.emplace_back(pair.first);
  if (holds(pair.second)) grammemes.emplace_back(pair.second);
  tag = Tag(tag.pos(), std::move(grammemes));
}

base::Result<std::optional<Parse>, DictionaryError> hyphenated(const DictionaryAnalyzer& dictionary,
                                                               std::string_view word) {
  auto parts = split(word);
  if (!parts) return std::optional<Parse>();
  const auto [left_text, right_text] = *parts;
  auto right = word::parse_base(dictionary, right_text);
  if (!right.ok()) return base::Err{std::move(right).error()};
  // The right part supplies the tag, so it is looked up first and a useless one ends the rule
  // before the left lookup.
  if (right->empty() || is_pos(right->front(), {"UNKN", "PRCL"})) return std::optional<Parse>();
  const Parse& r = right->front();
  auto left = word::parse_base(dictionary, left_text);
  if (!left.ok()) return base::Err{std::move(left).error()};

  // Agreement is judged on the left part's first parse; an empty, unknown or lower-scored result
  // keeps the left part as written.
  bool agree = left_text != "пол" && !left->empty() && left->front().tag.pos() != "UNKN" &&
               left->front().score >= 1.0;
  if (agree && is_pos(left->front(), {"ADJS", "ADVB"}) &&
      (left_text.ends_with("е") || left_text.ends_with("о"))) {
    agree = false;
  }
  Tag tag = r.tag;
  std::string normal_form;
  if (agree) {
    const Parse* source = &left->front();
    if (is_pos(r, {"VERB", "INFN"})) {
      // Beside a verb, the left part's first verbal parse is a better partner than its first
      // parse; without one, the first parse stays the source.
      auto verb = std::find_if(left->begin(), left->end(), [](const Parse& p) { return is_pos(p, {"VERB", "INFN"}); });
      if (verb != left->end()) source = &*verb;
    }
    replace_features(tag, source->tag.grammemes(), {"anim", "inan"});
    replace_features(tag, source->tag.grammemes(), {"tran", "intr"});
    normal_form = source->normal_form + "-" + r.normal_form;
  } else {
    normal_form = std::string(left_text) + "-" + r.normal_form;
  }
  return std::optional<Parse>(Parse::synthetic(std::string(word), std::move(normal_form), std::move(tag), 1.0));
}

base::Result<std::optional<std::vector<Parse>>, DictionaryError> particle(const DictionaryAnalyzer& dictionary,
                                                                          std::string_view word) {
  for (std::string_view particle : kParticles) {
    if (!word.ends_with(particle)) continue;
    if (word.size() == particle.size()) return std::optional<std::vector<Parse>>();
    const std::string_view rest = word.substr(0, word.size() - particle.size());
    auto parses = word::parse_base(dictionary, rest);
    // The first matching particle settles the answer: a failed or unknown rest returns without
    // trying further entries.
    if (!parses.ok()) return base::Err{std::move(parses).error()};
    if (parses->empty() || parses->front().tag.pos() == "UNKN") return std::optional<std::vector<Parse>>();
    for (Parse& p : *parses) {
      p.word = std::string(word);
      p.normal_form += particle;
      // A score of 1.0 becomes 0.9. All parses shrink by the same factor, so their ranking among
      // themselves is kept.
      p.score *= 0.9;
    }
    return std::optional<std::vector<Parse>>(std::move(parses).value());
  }
  return std::optional<std::vector<Parse>>();
}

}  // namespace morph::compound
