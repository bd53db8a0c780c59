// Special tokens: words that are not Russian words at all (punctuation,
// integers, real numbers, Roman numerals, Latin words) get synthetic parses
// with a fixed tag and are never looked up in the dictionary.
//
//   punctuation   PNCT        every character one of the 32 ASCII marks,
//                             the en dash, the em dash or the ellipsis
//   integer       NUMB intg   every character a decimal digit (category Nd)
//   real number   NUMB real   digits, one "." or ",", digits
//   Roman numeral ROMN        upper-cased, only C D I L M V X, no run of four
//                             equal letters other than M
//   Latin word    LATN        see is_latin
// A Roman numeral and a Latin word may both apply (in that order).
// Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_NON_WORD_TOKENS_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_NON_WORD_TOKENS_H_

#include <string>
#include <string_view>
#include <vector>

#include "morphology/analysis/parse.h"

namespace morph::special {

namespace tokens {
// A token parse: word and normal form `word`, tag `pos` with `grammemes`,
// score 1.0, no stem, paradigm or form.
Parse token(std::string_view word, std::string pos, std::vector<std::string> grammemes);

// The token parses of `word` (normalised): none, the punctuation, integer or
// real-number token alone, or the Roman-numeral token, the Latin-word token
// or both. An empty word gives none.
std::vector<Parse> recognize(std::string_view word);
}  // namespace tokens

namespace decimal {
// `c` is a decimal digit (Unicode 15 general category Nd).
bool is_decimal(char32_t c);
}  // namespace decimal

namespace latin {
// `word` holds a letter a-z and either no Cyrillic letter (а-я, ё), or a
// hyphen and no hyphen-separated part that is a Russian word with a case
// ending ("ов", "ам", ...) after at least three characters.
bool is_latin(std::string_view word);
}  // namespace latin

}  // namespace morph::special

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_NON_WORD_TOKENS_H_
