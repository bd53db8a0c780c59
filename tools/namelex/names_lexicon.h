// Assembles the lexemes of the built-in dictionary: the common words first,
// then first names, patronymics and surnames, each list in its own order,
// each name lexeme carrying the list's count. A name the declension rules
// refuse is left out.
//
// Thread-safe: pure function.
#ifndef BLANKO_TOOLS_NAMELEX_NAMES_LEXICON_H_
#define BLANKO_TOOLS_NAMELEX_NAMES_LEXICON_H_

#include <vector>

#include "tools/namelex/lexeme.h"
#include "tools/namelex/name_lists.h"

namespace namelex {

std::vector<Lexeme> names_lexicon(std::vector<Lexeme> common_words, const std::vector<FirstNameEntry>& first_names,
                                  const std::vector<PatronymicEntry>& patronymics,
                                  const std::vector<SurnameEntry>& surnames);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_NAMES_LEXICON_H_
