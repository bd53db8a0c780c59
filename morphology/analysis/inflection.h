// Inflection: from one parse to the form of its lexeme that carries
// requested grammeme codes.
//
// lexeme: every form of the parse's paradigm, built from its stem (form 0
// first); a particle ("-то", "-ка", ...) after the parse's normal form that
// the paradigm itself lacks is put back on every form. A synthetic parse (no
// stem, paradigm or form) is its own one-form lexeme.
// inflect: the forms whose tag carries every code (a second try maps rare
// cases such as "gen2" to the main ones); of those, the one whose tag is
// most like the source's (shared codes minus 0.1 × differing codes; the
// earliest on a tie); nothing when no form fits.
// agreement::grammemes: the number and case codes that agree with a count.
//
// Errors: InflectionError when stem, paradigm and form do not fit together
// or lie outside the dictionary. No state; thread-safe.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/dictionary_analyzer.h"
#include "morphology/analysis/inflection_error.h"
#include "morphology/analysis/parse.h"
#include "morphology/analysis/tag.h"

namespace morph::inflection {

namespace lexeme {
base::Result<std::vector<Parse>, InflectionError> lexeme(const DictionaryAnalyzer& dictionary, const Parse& parse);
}  // namespace lexeme

namespace select {
base::Result<std::optional<Parse>, InflectionError> inflect(const DictionaryAnalyzer& dictionary, const Parse& parse,
                                                           const GrammemeSet& required);
}  // namespace select

namespace agreement {
// "sing","nomn" for 1, 21, 101; "sing","gent" for 2-4, 22; else "plur","gent".
std::pair<std::string, std::string> grammemes(std::int64_t number);
}  // namespace agreement

}  // namespace morph::inflection

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_H_
