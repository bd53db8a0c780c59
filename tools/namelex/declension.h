// Russian noun and adjective declension, written from the grammar's rules,
// for the words of the names lexicon: the six cases in both numbers of a
// word from its nominative singular.
//
// Words are lower-case Cyrillic. Stress is not known, so an ending that
// depends on it takes the unstressed form ("-ем", "-ей" after ж, ш, ч, щ and
// ц), except where the caller says the ending is stressed.
//
// Thread-safe: pure functions.
#ifndef BLANKO_TOOLS_NAMELEX_DECLENSION_H_
#define BLANKO_TOOLS_NAMELEX_DECLENSION_H_

#include <array>
#include <string>
#include <string_view>

namespace namelex {

// Six forms in the order nomn, gent, datv, accs, ablt, loct.
using CaseRow = std::array<std::u32string, 6>;

struct NounForms {
  CaseRow singular;
  CaseRow plural;
};

// A masculine noun of the second declension: a nominative ending in a
// consonant, "й" or "ь". `oblique` is the stem of every other form when it
// differs from the nominative's (a fleeting vowel: "павел", "павл"); empty
// otherwise. `stressed_ending` gives "-ом" for "-ем" after a hushing letter
// or ц ("ильич", "ильичом").
// REQUIRES: the nominative ends in a consonant, "й" or "ь".
NounForms second_declension(std::u32string_view nominative, bool animate, std::u32string_view oblique = {},
                            bool stressed_ending = false);

// A noun of the first declension, of either gender: a nominative in "-а" or
// "-я" ("анна", "никита", "мария", "наталья", "зоя").
// REQUIRES: the nominative ends in "а" or "я" and has a letter before it.
NounForms first_declension(std::u32string_view nominative, bool animate);

// A feminine noun of the third declension, nominative in "-ь" ("любовь",
// keeping its vowel as a name does).
// REQUIRES: the nominative ends in "ь".
NounForms third_declension(std::u32string_view nominative, bool animate);

// A word that does not decline: every form is the word.
NounForms indeclinable(std::u32string_view word);

// An adjective (or an adjectival surname) from its masculine nominative in
// "-ый", "-ий" or "-ой". Accusative forms are given for animate and
// inanimate nouns where they differ.
struct AdjectiveForms {
  CaseRow masculine;            // accusative of an animate noun
  std::u32string masculine_inanimate_accusative;
  CaseRow feminine;
  CaseRow neuter;
  CaseRow plural;               // accusative of an animate noun
  std::u32string plural_inanimate_accusative;
};

// REQUIRES: the word ends in "ый", "ий" or "ой" and has a letter before it.
AdjectiveForms adjective(std::u32string_view masculine);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_DECLENSION_H_
