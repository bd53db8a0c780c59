// The lexemes of personal names, declined by the rules of Russian grammar:
// first names, patronymics (the masculine and feminine forms in one
// lexeme) and surnames (the masculine, feminine and plural forms in one
// lexeme), each with the six cases in both numbers, tagged NOUN, anim and
// Name, Patr or Surn.
//
// Input words are lower-case Cyrillic; a shape the rules do not cover gives
// nothing, and the caller leaves the word out.
//
// Thread-safe: pure functions.
#ifndef BLANKO_TOOLS_NAMELEX_NAME_LEXEMES_H_
#define BLANKO_TOOLS_NAMELEX_NAME_LEXEMES_H_

#include <optional>
#include <string_view>

#include "tools/namelex/lexeme.h"

namespace namelex {

enum class Gender { kMasculine, kFeminine };

// A first name: lemma NOUN,anim,masc|femn,Name (and Fixd when it does not
// decline); forms number and case. Masculine names decline in the second
// declension (with the fleeting vowel of "павел", "лев", "пётр") or, in
// "-а"/"-я", the first; feminine names in "-а"/"-я" in the first, in "-ь"
// in the third ("любовь"); other endings do not decline.
std::optional<Lexeme> first_name(std::string_view name, Gender gender);

// A patronymic from its masculine and feminine forms ("иванович",
// "ивановна"): lemma NOUN,anim,Patr; masculine forms, then feminine ones,
// each tagged with its gender, number and case.
std::optional<Lexeme> patronymic(std::string_view masculine, std::string_view feminine);

// The feminine patronymic that belongs to a masculine one, and back
// ("ильич" and "ильинична"); nothing for a word that is no patronymic.
std::optional<std::string> feminine_patronymic(std::string_view masculine);
std::optional<std::string> masculine_patronymic(std::string_view feminine);

// A surname from its masculine form: lemma NOUN,anim,Surn (and Fixd when
// no form changes); six masculine singular forms, six feminine singular
// forms, six plural forms. Possessive surnames ("-ов", "-ев", "-ёв",
// "-ин", "-ын") and adjectival ones ("-ский", "-цкий", "-ой", "-ый", "-ий"
// after к, г, х, ж, ш, ч, щ, н) take their own endings; "-их", "-ых" and
// every vowel ending but "-а"/"-я" after a consonant never decline;
// "-а"/"-я" decline in the first declension for both genders; other
// consonant endings decline for men only.
std::optional<Lexeme> surname(std::string_view masculine);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_NAME_LEXEMES_H_
