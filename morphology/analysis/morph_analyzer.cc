/*
 * Turns a raw word into ranked parses and passes a parse on to inflection, over one immutable
 * dictionary held by shared pointer. The entry points that start from dictionary data meet in
 * build, which first makes a plain analyser and then exchanges it for one with a probability
 * table. parse reads and fills the cache; tag and normal_forms are views of its result, while
 * parse_unranked and word_is_known go to the dictionary directly. The inflecting methods take a
 * Parse obtained earlier and touch neither the cache nor the table.
 */
#include "morphology/analysis/morph_analyzer.h"

#include <algorithm>
#include <unordered_set>

#include "base/panic.h"
#include "morphology/analysis/inflection.h"
#include "morphology/analysis/normalization.h"
#include "morphology/analysis/ranking.h"
#include "morphology/analysis/word_chain.h"
#include "morphology/data/embedded_data.h"
#include "morphology/dictionary/dictionary_folder.h"

namespace morph {

base::Result<MorphAnalyzer, DictionaryError> MorphAnalyzer::build(const DictionaryData& data, std::string_view graph,
                                                                  std::string_view tag_list) {
  auto dictionary = DictionaryAnalyzer::from_data(data);
  if (!dictionary.ok()) return base::Err{std::move(dictionary).error()};
  // This analyser is an intermediate step: its cache is never used, because with_probabilities
  // below makes another one of the same capacity.
  MorphAnalyzer analyzer =
      from_shared(std::make_shared<const DictionaryAnalyzer>(std::move(dictionary).value()), kCacheCapacity);
  auto probabilities = WordTagProbabilities::from_bytes(graph, tag_list);
  if (!probabilities.ok()) return base::Err{std::move(probabilities).error()};
  // with_probabilities is callable on an rvalue only and moves the dictionary out, so `analyzer`
  // must not be used after this statement.
  return std::move(analyzer).with_probabilities(
      std::make_shared<const WordTagProbabilities>(std::move(probabilities).value()));
}

base::Result<MorphAnalyzer, DictionaryError> MorphAnalyzer::create(const DictionaryData& data) {
  return build(data, embedded_probability_graph(), embedded_probability_tags());
}

std::unique_ptr<MorphAnalyzer> MorphAnalyzer::default_analyzer() {
  auto analyzer = create(embedded_data());
  if (!analyzer.ok()) base::panic("bundled dictionary must be valid: " + analyzer.error().debug_string());
  return std::make_unique<MorphAnalyzer>(std::move(analyzer).value());
}

base::Result<MorphAnalyzer, DictionaryError> MorphAnalyzer::from_folder(const std::filesystem::path& folder) {
  auto files = DictionaryFolder::read(folder);
  if (!files.ok()) return base::Err{std::move(files).error()};
  // An empty graph stands for a folder without a table. Graph and tag list are taken from the same
  // source in both branches, never one from the folder and one from the program.
  if (files->probability_graph().empty()) return create(files->data());
  return build(files->data(), files->probability_graph(), files->probability_tags());
}

MorphAnalyzer MorphAnalyzer::from_shared(std::shared_ptr<const DictionaryAnalyzer> dictionary, std::size_t capacity) {
  return MorphAnalyzer(std::move(dictionary), std::make_shared<ParseCache>(capacity), nullptr);
}

MorphAnalyzer MorphAnalyzer::with_probabilities(std::shared_ptr<const WordTagProbabilities> probabilities) && {
  // Cached lists are stored after ranking. Keeping the old cache would go on serving orders
  // computed without the new table.
  return MorphAnalyzer(std::move(dictionary_), std::make_shared<ParseCache>(cache_->capacity()),
                       std::move(probabilities));
}

base::Result<std::vector<Parse>, DictionaryError> MorphAnalyzer::parse(std::string_view word) const {
  const std::string key = normalization::normalize_input(word);
  // Leaves before the lookup, so a blank word counts as neither a hit nor a miss.
  if (key.empty()) return std::vector<Parse>();
  if (std::optional<std::vector<Parse>> cached = cache_->lookup(key)) return std::move(*cached);
  auto parses = word::parse(*dictionary_, key);
  if (!parses.ok()) return parses;
  // Without a table this order is final; with one, the statistical step receives the list already
  // in this order.
  ranking::rank(*parses);
  if (probabilities_) {
    parses = ranking::statistical(key, std::move(parses).value(), *probabilities_);
    if (!parses.ok()) return parses;
  }
  // Insertion comes after both ranking steps, so a hit needs no further work. Lookup and insertion
  // are separate calls: two threads may both miss a word and analyse it twice.
  cache_->insert(key, *parses);
  return parses;
}

base::Result<std::vector<Parse>, DictionaryError> MorphAnalyzer::parse_unranked(std::string_view word) const {
  return normalization::parse(word, [this](std::string_view key) { return word::parse(*dictionary_, key); });
}

base::Result<std::vector<Tag>, DictionaryError> MorphAnalyzer::tag(std::string_view word) const {
  auto parses = parse(word);
  if (!parses.ok()) return base::Err{std::move(parses).error()};
  std::vector<Tag> out;
  // One tag per parse, in rank order; equal tags are kept, unlike the normal forms below.
  for (const Parse& p : *parses) out.push_back(p.tag);
  return out;
}

base::Result<std::vector<std::string>, DictionaryError> MorphAnalyzer::normal_forms(std::string_view word) const {
  auto parses = parse(word);
  if (!parses.ok()) return base::Err{std::move(parses).error()};
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Parse& p : *parses) {
    // The set only detects repeats, while the vector keeps the rank order. Parses with the normal
    // forms "иванова", "иванов", "иванов" give "иванова", "иванов".
    if (seen.insert(p.normal_form).second) out.push_back(p.normal_form);
  }
  return out;
}

base::Result<bool, DictionaryError> MorphAnalyzer::word_is_known(std::string_view word) const {
  auto parses =
      normalization::parse(word, [this](std::string_view key) { return dictionary_->parse_with_yo(key); });
  if (!parses.ok()) return base::Err{std::move(parses).error()};
  return !parses->empty();
}

base::Result<std::vector<Parse>, InflectionError> MorphAnalyzer::lexeme(const Parse& parse) const {
  return inflection::lexeme::lexeme(*dictionary_, parse);
}

base::Result<Parse, InflectionError> MorphAnalyzer::normalized(const Parse& parse) const {
  auto forms = lexeme(parse);
  if (!forms.ok()) return base::Err{std::move(forms).error()};
  // front() relies on a successful lexeme holding at least one form.
  Parse first = std::move(forms->front());
  first.word = first.normal_form;
  return first;
}

base::Result<std::optional<Parse>, InflectionError> MorphAnalyzer::inflect(
    const Parse& parse, const std::vector<std::string>& grammemes) const {
  return inflection::select::inflect(*dictionary_, parse, GrammemeSet(grammemes.begin(), grammemes.end()));
}

base::Result<std::optional<Parse>, InflectionError> MorphAnalyzer::make_agree_with_number(const Parse& parse,
                                                                                         std::int64_t number) const {
  // Both codes go into one request, so a form must carry the number and the case together; if none
  // does, the result is an empty optional and not an error.
  auto [count, grammatical_case] = inflection::agreement::grammemes(number);
  return inflect(parse, {count, grammatical_case});
}

}  // namespace morph
