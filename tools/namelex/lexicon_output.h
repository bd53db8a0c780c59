// Writes the names lexicon: the lexemes as a dictionary in the OpenCorpora
// XML format that blanko-dictc reads, and the word/tag counts that give the
// dictionary its probabilities.
//
// Counts: each form of a lexeme with a count weighs that count times a
// factor of its case and number, highest for the nominative singular, so
// that a word typed as a name ranks its nominative reading first ("иванова"
// is first the woman's surname, then the man's in the genitive) and the
// genitive before the accusative ("ивана"). Only words that have two or more
// tags are written: a word with one tag needs no ranking.
//
// Thread-safe: pure functions writing to the given stream.
#ifndef BLANKO_TOOLS_NAMELEX_LEXICON_OUTPUT_H_
#define BLANKO_TOOLS_NAMELEX_LEXICON_OUTPUT_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/namelex/lexeme.h"

namespace namelex {

// What the lexicon says it is: its <dictionary> element carries this source
// and version, and a revision that is a digest of its lexemes, so the
// compiled dictionary's meta.json names what it was built from.
inline constexpr std::string_view kNamesLexiconSource =
    "blanko-namelex: tools/names (russiannames ac26a24, realistic-russian-names 4deebea), "
    "tools/namelex/common_words.txt";
inline constexpr std::string_view kNamesLexiconVersion = "names-1";

// `notice` is written into a comment at the top (the name lists' licences).
void write_lexicon(std::ostream& out, const std::vector<Lexeme>& lexemes, std::string_view notice);

// "word<TAB>tag string<TAB>count" lines, the tag string as blanko-dictc
// builds it from the lemma's and the form's grammemes.
void write_frequencies(std::ostream& out, const std::vector<Lexeme>& lexemes);

// The weight of a form's case and number.
std::uint64_t form_factor(const std::vector<std::string>& grammemes);

// The tag string of a form: the part of speech and the lemma's grammemes
// joined by commas, a space, the form's grammemes joined by commas.
std::string tag_string(const Lexeme& lexeme, const Form& form);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_LEXICON_OUTPUT_H_
