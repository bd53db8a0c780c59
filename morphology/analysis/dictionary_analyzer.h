// DictionaryAnalyzer: the loaded dictionary and its direct use. It holds
// every decoded table (the JSON tables, the paradigms, the word graph and the
// ending tables), looks a word up in the word graph, also under its е/ё
// spellings, and turns each (paradigm, form) record into a Parse with the
// stem, normal form and tag that the paradigm gives.
//
// Construction runs in a fixed order (tables, paradigms, words, ending
// tables) and returns the first DictionaryError; it copies or decodes all it
// needs, so the byte blocks need not outlive it. An absent word is an empty
// list; only a damaged table or record is an error (record faults carry the
// path "<memory>/words.dawg").
//
// Immutable after construction: share it between threads freely.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_DICTIONARY_ANALYZER_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_DICTIONARY_ANALYZER_H_

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/parse.h"
#include "morphology/dictionary/binary_error.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_data.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/dictionary_tables.h"
#include "morphology/dictionary/paradigm.h"
#include "morphology/dictionary/suffix_prediction.h"

namespace morph {

class DictionaryAnalyzer {
 public:
  static base::Result<DictionaryAnalyzer, DictionaryError> from_data(const DictionaryData& data);
  // from_data over the built-in data set.
  static base::Result<DictionaryAnalyzer, DictionaryError> embedded();

  // Normalises `word` (trimmed, lower case); blank gives an empty list,
  // otherwise parse_with_yo.
  base::Result<std::vector<Parse>, DictionaryError> parse(std::string_view word) const;

  // The dictionary parses of `word` (already normalised) under its written
  // spelling and every е/ё spelling the table holds, the written one first;
  // every parse carries `word`; a (normal form, tag) pair is kept once.
  base::Result<std::vector<Parse>, DictionaryError> parse_with_yo(std::string_view word) const;

  // One parse per record of exactly `word`, in record order, repeats kept.
  base::Result<std::vector<Parse>, DictionaryError> parse_exact(std::string_view word) const;

  // `word` taken as form `form` of paradigm `paradigm`: InvalidReference for
  // an index outside its table, AffixMismatch when the word lacks the form's
  // prefix or ending. Score 1.0.
  base::Result<Parse, BinaryError> resolve(std::string_view word, std::uint16_t paradigm, std::uint16_t form) const;

  const DictionaryTables& tables() const { return tables_; }
  const Paradigms& paradigms() const { return paradigms_; }
  const std::vector<SuffixPrediction>& predictions() const { return predictions_; }
  const std::filesystem::path& words_path() const { return words_path_; }

  // The texts a paradigm form's numbers stand for. REQUIRES: a form of
  // `paradigms()` (its indices were checked at decoding).
  std::string_view prefix_text(const ParadigmForm& form) const {
    return tables_.metadata.compile_options.paradigm_prefixes[form.prefix];
  }
  std::string_view suffix_text(const ParadigmForm& form) const { return tables_.suffixes[form.suffix]; }

 private:
  DictionaryAnalyzer(DictionaryTables tables, Paradigms paradigms, dawg::WordDawg words,
                     std::vector<SuffixPrediction> predictions)
      : tables_(std::move(tables)),
        paradigms_(std::move(paradigms)),
        words_(std::move(words)),
        words_path_(words_.path()),
        predictions_(std::move(predictions)) {}

  DictionaryTables tables_;
  Paradigms paradigms_;
  dawg::WordDawg words_;
  std::filesystem::path words_path_;
  std::vector<SuffixPrediction> predictions_;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_DICTIONARY_ANALYZER_H_
