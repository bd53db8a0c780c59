// DictionaryData: the byte blocks of a compiled dictionary, as handed to the
// loaders: the four JSON tables, the paradigm table, the word graph and,
// optionally, one ending table per paradigm prefix (in prefix order; without
// them the analyser never predicts).
//
// The blocks are borrowed and read-only: whoever builds a DictionaryData
// keeps the bytes alive while loaders read them (the built-in blocks live
// for the whole process). The two probability tables are not members; the
// analyser always takes them from the built-in data.
// Thread-safe: a plain value of views.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_DATA_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_DATA_H_

#include <optional>
#include <string_view>
#include <vector>

namespace morph {

struct DictionaryData {
  std::string_view meta;       // meta.json
  std::string_view grammemes;  // grammemes.json
  std::string_view gramtab;    // the "opencorpora-int" gramtab named by meta.json
  std::string_view suffixes;   // suffixes.json
  std::string_view paradigms;  // paradigms.array
  std::string_view words;      // words.dawg
  std::optional<std::vector<std::string_view>> prediction_suffixes;  // prediction-suffixes-{i}.dawg
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_DATA_H_
