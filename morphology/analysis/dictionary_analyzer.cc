/*
 * Decodes the dictionary blocks into tables and answers word lookups from them. A lookup goes from
 * the word graph, which yields (paradigm, form) numbers, through resolve, which checks them, cuts
 * the form's affixes off the spelling and joins the remaining stem to the affixes of form 0 to get
 * the normal form. parse puts normalisation in front of this path and parse_with_yo a repeat
 * filter behind it. Both lookups stop at the first record that does not resolve and return its
 * error without a partial list.
 */
#include "morphology/analysis/dictionary_analyzer.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "morphology/analysis/normalization.h"
#include "morphology/data/embedded_data.h"
#include "morphology/dictionary/source.h"

namespace morph {
namespace {

// Given to the word graph at loading and to record faults found during later lookups, so both name
// the same table.
const char kWordsPath[] = "<memory>/words.dawg";

// A (normal form, tag) pair, the repeat key of one lookup.
struct Pair {
  std::string normal_form;
  Tag tag;
  bool operator==(const Pair&) const = default;
};
struct PairHash {
  std::size_t operator()(const Pair& p) const noexcept {
    // Uses the same two members that operator== compares, so equal pairs hash alike; the set needs
    // this to find repeats.
    return std::hash<std::string>()(p.normal_form) * 31 + std::hash<Tag>()(p.tag);
  }
};

}  // namespace

base::Result<DictionaryAnalyzer, DictionaryError> DictionaryAnalyzer::from_data(const DictionaryData& data) {
  auto tables = DictionaryTables::load_from(Source::memory(data));
  if (!tables.ok()) return base::Err{std::move(tables).error()};
  // Needs the loaded tables, as does the prefix count passed to the ending tables below. That is
  // why the tables are moved out only in the final return.
  auto paradigms = Paradigms::decode(data.paradigms, *tables);
  if (!paradigms.ok()) return base::Err{DictionaryError::binary("<memory>/paradigms.array", paradigms.error())};
  auto words = dawg::WordDawg::from_bytes(data.words, kWordsPath);
  if (!words.ok()) return base::Err{std::move(words).error()};
  auto predictions = SuffixPrediction::from_data(data.prediction_suffixes,
                                                 tables->metadata.compile_options.paradigm_prefixes.size());
  if (!predictions.ok()) return base::Err{std::move(predictions).error()};
  return DictionaryAnalyzer(std::move(tables).value(), std::move(paradigms).value(), std::move(words).value(),
                            std::move(predictions).value());
}

base::Result<DictionaryAnalyzer, DictionaryError> DictionaryAnalyzer::embedded() { return from_data(embedded_data()); }

base::Result<std::vector<Parse>, DictionaryError> DictionaryAnalyzer::parse(std::string_view word) const {
  return normalization::parse(word, [this](std::string_view key) { return parse_with_yo(key); });
}

base::Result<Parse, BinaryError> DictionaryAnalyzer::resolve(std::string_view word, std::uint16_t paradigm,
                                                             std::uint16_t form) const {
  if (paradigm >= paradigms_.size()) {
    return base::Err{BinaryError(BinaryError::InvalidReference{TableKind::kParadigm, paradigm, paradigms_.size(),
                                                               paradigm, form})};
  }
  const Paradigm& p = paradigms_[paradigm];
  if (form >= p.forms.size()) {
    return base::Err{
        BinaryError(BinaryError::InvalidReference{TableKind::kForm, form, p.forms.size(), paradigm, form})};
  }
  const ParadigmForm& f = p.forms[form];
  std::optional<std::string_view> stem = form_stem(word, prefix_text(f), suffix_text(f));
  if (!stem) return base::Err{BinaryError(BinaryError::AffixMismatch{paradigm, form})};
  // Form 0 exists here, because the range check above has already refused every form number of an
  // empty paradigm.
  const ParadigmForm& normal = p.forms[0];
  return Parse::from_paradigm(std::string(word), form_text(prefix_text(normal), *stem, suffix_text(normal)),
                              tables_.tags[f.tag], std::string(*stem), 1.0, paradigm, form);
}

base::Result<std::vector<Parse>, DictionaryError> DictionaryAnalyzer::parse_with_yo(std::string_view word) const {
  auto matches = words_.get_with_yo(word);
  if (!matches.ok()) return base::Err{std::move(matches).error()};
  std::vector<Parse> out;
  std::unordered_set<Pair, PairHash> seen;
  for (const auto& match : *matches) {
    for (const dawg::WordRecord& record : match.records) {
      // Resolves the graph's spelling, not the asked one: the entry found for "еж" is "ёж", and
      // its affixes would not match "еж". The asked word is put in afterwards.
      auto parse = resolve(match.spelling, record.paradigm, record.form);
      if (!parse.ok()) return base::Err{DictionaryError::binary(kWordsPath, parse.error())};
      parse->word = std::string(word);
      // The key copies its two members, so the parse is still whole for the move below. A repeat
      // is dropped with its own paradigm and form numbers; the parse found first stays.
      if (!seen.insert(Pair{parse->normal_form, parse->tag}).second) continue;
      out.push_back(std::move(parse).value());
    }
  }
  return out;
}

base::Result<std::vector<Parse>, DictionaryError> DictionaryAnalyzer::parse_exact(std::string_view word) const {
  auto records = words_.get(word);
  if (!records.ok()) return base::Err{std::move(records).error()};
  std::vector<Parse> out;
  out.reserve(records->size());
  for (const dawg::WordRecord& record : *records) {
    auto parse = resolve(word, record.paradigm, record.form);
    if (!parse.ok()) return base::Err{DictionaryError::binary(kWordsPath, parse.error())};
    out.push_back(std::move(parse).value());
  }
  return out;
}

}  // namespace morph
