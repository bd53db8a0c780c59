// MorphAnalyzer: the entry of the Russian morphology engine. It analyses a
// word into its parses, best first, and inflects a parse into a form that
// carries requested grammeme codes (document generation asks for the cases
// "gent", "datv" and "accs" to decline personal names).
//
// One analyser serves the whole process: its dictionary is read-only and its
// parse cache has a lock of its own, so every operation may be called from
// several threads at once. Failures are values: DictionaryError for building
// the analyser and analysing, InflectionError for inflecting; neither is
// meant for the user (a word that cannot be declined stays as written).
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/inflection_error.h"
#include "morphology/analysis/parse.h"
#include "morphology/dictionary/dictionary_error.h"

namespace morph {

class MorphAnalyzer {
 public:
  virtual ~MorphAnalyzer() = default;

  // Builds the analyser from the dictionary built into the program. Call it
  // once per process and keep the result. Until the built-in dictionary is
  // part of the program this fails with DictionaryError::IoError for the path
  // "<memory>/meta.json" and the error "no such file or directory"; a caller
  // then declines nothing, exactly as when the dictionary cannot be decoded.
  static base::Result<std::unique_ptr<MorphAnalyzer>, DictionaryError> default_analyzer();

  // Trims `word` (Unicode white space) and lower-cases it, and answers its
  // parses ordered best first (empty for a blank word). Every parse carries
  // the lower-case word.
  virtual base::Result<std::vector<Parse>, DictionaryError> parse(std::string_view word) const = 0;

  // The form of `parse`'s lexeme whose tag carries every code of `grammemes`
  // (among several, the one whose tag is most like `parse.tag`), or nothing
  // when no form fits. A parse without paradigm answers a copy of itself when
  // its own tag carries the codes. Fails when the parse's stem, paradigm and
  // form do not fit together or lie outside the dictionary.
  virtual base::Result<std::optional<Parse>, InflectionError> inflect(
      const Parse& parse, const std::vector<std::string>& grammemes) const = 0;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_MORPH_ANALYZER_H_
