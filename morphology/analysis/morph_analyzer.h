// MorphAnalyzer: the entry of the Russian morphology engine. It analyses a
// word into its parses, best first, and inflects a parse into a form that
// carries requested grammeme codes (document generation asks for the cases
// "gent", "datv" and "accs" to decline personal names).
//
// An analyser shares a read-only dictionary and word-tag probability table
// and owns a first-in-first-out parse cache (1,024 words and at most
// ParseCache::kDefaultByteLimit bytes for analysers made by create) with a
// lock of its own; every operation may be called from
// several threads at once. parse normalises the word (trimmed, lower case),
// answers from the cache or runs the analysis chain, ranks the parses
// (probability of the tag for the word, score, part of speech, nominative,
// fewer grammemes, the chain's order) and caches them; errors are not cached.
//
// Failures are values: DictionaryError for building and analysing,
// InflectionError for inflecting (only a broken built-in dictionary is a
// fatal failure); neither is meant for the user (a word that
// cannot be declined stays as written).
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/inflection_error.h"
#include "morphology/analysis/parse.h"
#include "morphology/analysis/parse_cache.h"
#include "morphology/dictionary/dictionary_data.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/word_tag_probabilities.h"

namespace morph {

class MorphAnalyzer {
 public:
  static constexpr std::size_t kCacheCapacity = 1024;

  // The analyser of `data` with the built-in probability table and a cache
  // of kCacheCapacity words.
  static base::Result<MorphAnalyzer, DictionaryError> create(const DictionaryData& data);
  // The analyser of the dictionary built into the program. Call it once per
  // process and keep the result. A failure means the program's own data is
  // broken: it panics (base::panic) with "bundled dictionary must be valid: "
  // and the error's debug text, for the caller to catch as base::PanicError.
  static std::unique_ptr<MorphAnalyzer> default_analyzer();
  // The analyser of a compiled dictionary kept in `folder` (the files
  // blanko-dictc writes), with that folder's probability table when it has
  // one, else the built-in table.
  static base::Result<MorphAnalyzer, DictionaryError> from_folder(const std::filesystem::path& folder);
  // An analyser of `dictionary` with a new cache of `capacity` words and no
  // probability table.
  static MorphAnalyzer from_shared(std::shared_ptr<const DictionaryAnalyzer> dictionary, std::size_t capacity);
  // The same analyser with `probabilities` and a new, empty cache of the
  // same capacity.
  MorphAnalyzer with_probabilities(std::shared_ptr<const WordTagProbabilities> probabilities) &&;

  // The parses of `word`, best first; empty for a blank word. Every parse
  // carries the lower-case word.
  base::Result<std::vector<Parse>, DictionaryError> parse(std::string_view word) const;
  // The analysis chain's parses in its own order: no ranking, no cache.
  base::Result<std::vector<Parse>, DictionaryError> parse_unranked(std::string_view word) const;
  base::Result<std::vector<Tag>, DictionaryError> tag(std::string_view word) const;
  // The normal forms of parse(), each once, in order.
  base::Result<std::vector<std::string>, DictionaryError> normal_forms(std::string_view word) const;
  // The dictionary holds the word (also under an е/ё spelling).
  base::Result<bool, DictionaryError> word_is_known(std::string_view word) const;

  // Every form of the parse's lexeme, form 0 first.
  base::Result<std::vector<Parse>, InflectionError> lexeme(const Parse& parse) const;
  // Form 0 of the lexeme with the normal form as its word.
  base::Result<Parse, InflectionError> normalized(const Parse& parse) const;
  // The form of the parse's lexeme whose tag carries every code of
  // `grammemes` (among several, the one whose tag is most like the parse's),
  // or nothing when no form fits. A parse without paradigm answers a copy of
  // itself when its own tag carries the codes.
  base::Result<std::optional<Parse>, InflectionError> inflect(const Parse& parse,
                                                             const std::vector<std::string>& grammemes) const;
  // inflect into the number and case that agree with `number`.
  base::Result<std::optional<Parse>, InflectionError> make_agree_with_number(const Parse& parse,
                                                                            std::int64_t number) const;

  CacheInfo cache_info() const { return cache_->info(); }
  // The word-tag counts the ranking uses; null when the analyser has none.
  const WordTagProbabilities* probabilities() const { return probabilities_.get(); }
  void clear_cache() const { cache_->clear(); }

  const DictionaryAnalyzer& dictionary() const { return *dictionary_; }

 private:
  MorphAnalyzer(std::shared_ptr<const DictionaryAnalyzer> dictionary, std::shared_ptr<ParseCache> cache,
                std::shared_ptr<const WordTagProbabilities> probabilities)
      : dictionary_(std::move(dictionary)), cache_(std::move(cache)), probabilities_(std::move(probabilities)) {}

  static base::Result<MorphAnalyzer, DictionaryError> build(const DictionaryData& data, std::string_view graph,
                                                            std::string_view tag_list);

  std::shared_ptr<const DictionaryAnalyzer> dictionary_;
  std::shared_ptr<ParseCache> cache_;
  std::shared_ptr<const WordTagProbabilities> probabilities_;  // null: no frequency step
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_
