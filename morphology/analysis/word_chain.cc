/*
 * Analyses a word by trying one route after another until one yields parses. word::parse handles
 * words built from parts and passes the rest to parse_base, whose answer it may still replace when
 * the word has a hyphen and that answer is weak. An empty result means "go on to the next route",
 * while an error goes straight back to the caller, so each step tests ok() before it looks at the
 * value.
 */
#include "morphology/analysis/word_chain.h"

#include <algorithm>
#include <string>

#include "morphology/analysis/compound.h"
#include "morphology/analysis/patterns.h"
#include "morphology/analysis/prediction.h"
#include "morphology/analysis/non_word_tokens.h"
#include "morphology/analysis/superlative.h"
#include "morphology/analysis/word_text.h"

namespace morph {
namespace {

// No entry begins with another, so at most one matches a word; an entry that broke this would make
// prefixes::parse collect the parses of both.
constexpr std::string_view kKnownPrefixes[] = {"нейро", "микро", "макро", "мега", "супер", "ультра", "анти", "псевдо"};
constexpr std::string_view kSuperlativePrefix = "наи";
// In characters, not bytes: "наиший" has six letters but twelve bytes, and must stay below the
// limit.
constexpr std::size_t kSuperlativeMinLength = 7;
constexpr double kPrefixScore = 0.75;

// Judges by the first parse alone, so the order of the base result matters. "UNKN" in front is
// weak whatever its score.
bool weak(const std::vector<Parse>& parses) {
  return parses.empty() || parses.front().tag.pos() == "UNKN" || parses.front().score < 1.0;
}

// The rest after a known prefix may carry one: a noun or adjective of a
// paradigm without prefixed forms, and not a name of any kind.
bool takes_prefix(const DictionaryAnalyzer& dictionary, const Parse& p) {
  const std::string& pos = p.tag.pos();
  if (pos != "NOUN" && pos != "ADJF" && pos != "ADJS") return false;
  for (std::string_view code : {"Abbr", "Name", "Surn", "Patr"}) {
    if (p.tag.contains(code)) return false;
  }
  // Must come before *p.paradigm below, and before *p.stem in prefixes::parse, since both are
  // optional.
  if (!p.stem || !p.paradigm) return false;
  const Paradigm& paradigm = dictionary.paradigms()[*p.paradigm];
  // Looks at the whole paradigm, not just the form that matched: inflection may later pick another
  // form, which would bring its own prefix.
  return std::all_of(paradigm.forms.begin(), paradigm.forms.end(),
                     [&](const ParadigmForm& f) { return dictionary.prefix_text(f).empty(); });
}

}  // namespace

namespace prefixes {

base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word) {
  std::vector<Parse> out;
  for (std::string_view prefix : kKnownPrefixes) {
    if (!word.starts_with(prefix)) continue;
    const std::string_view rest = word.substr(prefix.size());
    const std::vector<text::Char> chars = text::chars(rest);
    // The alphabetic test also turns away a rest with a hyphen, so a hyphenated word gets no parse
    // here.
    if (chars.size() < 3 ||
        !std::all_of(chars.begin(), chars.end(), [](const text::Char& c) { return text::is_alphabetic(c.code); })) {
      continue;
    }
    auto parses = dictionary.parse_with_yo(rest);
    if (!parses.ok()) return base::Err{std::move(parses).error()};
    for (Parse& p : *parses) {
      if (!takes_prefix(dictionary, p)) continue;
      // The tag and paradigm stay those of the rest, so the stem has to carry the prefix:
      // "суперстол" uses the paradigm of "стол" with the stem "суперстол".
      p.word = std::string(word);
      p.normal_form = std::string(prefix) + p.normal_form;
      p.stem = std::string(prefix) + *p.stem;
      p.score = kPrefixScore;
      out.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace prefixes

namespace word {

base::Result<std::vector<Parse>, DictionaryError> parse_base(const DictionaryAnalyzer& dictionary,
                                                             std::string_view word) {
  if (!word.empty()) {
    std::vector<Parse> tokens = special::tokens::recognize(word);
    if (!tokens.empty()) return tokens;
  }
  auto found = dictionary.parse_with_yo(word);
  // One test returns both an error and a hit; only a successful but empty result goes on. The
  // steps below follow the same pattern.
  if (!found.ok() || !found->empty()) return found;
  auto prefixed = prefixes::parse(dictionary, word);
  if (!prefixed.ok() || !prefixed->empty()) return prefixed;
  auto predicted = prediction::parse(dictionary, word);
  if (!predicted.ok() || !predicted->empty()) return predicted;
  return patterns::parse(word);
}

base::Result<std::vector<Parse>, DictionaryError> parse(const DictionaryAnalyzer& dictionary, std::string_view word) {
  using Single = base::Result<std::optional<Parse>, DictionaryError>;
  auto one = [](Parse p) { return std::vector<Parse>{std::move(p)}; };

  // Comes before the base analysis, where suffix prediction could answer for a "наи" word first.
  if (word.starts_with(kSuperlativePrefix) && text::char_count(word) >= kSuperlativeMinLength) {
    Single superlative = superlative::parse(dictionary, word);
    if (!superlative.ok()) return base::Err{std::move(superlative).error()};
    if (*superlative) return one(std::move(**superlative));
  }
  if (std::optional<Parse> adverb = compound::adverb(word)) return one(std::move(*adverb));
  const bool hyphen = text::contains(word, "-");
  if (hyphen) {
    Single repeated = compound::repeated(dictionary, word);
    if (!repeated.ok()) return base::Err{std::move(repeated).error()};
    if (*repeated) return one(std::move(**repeated));
  }
  auto base_result = parse_base(dictionary, word);
  // A hyphenated word with a full-score dictionary parse stops here. The weak result is kept for
  // the last line, in case no compound rule applies.
  if (!base_result.ok() || !hyphen || !weak(*base_result)) return base_result;
  Single hyphenated = compound::hyphenated(dictionary, word);
  if (!hyphenated.ok()) return base::Err{std::move(hyphenated).error()};
  if (*hyphenated) return one(std::move(**hyphenated));
  auto particle = compound::particle(dictionary, word);
  if (!particle.ok()) return base::Err{std::move(particle).error()};
  // Holds a whole vector of parses, unlike the single parses above, so it is returned without
  // one().
  if (*particle) return std::move(**particle);
  return base_result;
}

}  // namespace word

}  // namespace morph
