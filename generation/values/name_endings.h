// Russian personal names declined by their endings: the rules that serve
// every name the built-in dictionary does not hold, and every surname and
// patronymic (whose declension follows from the ending alone).
//
// A word here is one part of a name (no hyphen) in lower-case Cyrillic.
// Stress is not written, so surnames in a stressed "-а"/"-я" that do not
// decline (French ones) are kept in a list. Every rule answers nothing
// where Russian grammar leaves the word unchanged or where the ending does
// not say with confidence how it declines; the caller then keeps the word
// as written. Only the singular is ever formed: a person's name never
// takes a plural form.
//
// Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_NAME_ENDINGS_H_
#define BLANKO_GENERATION_VALUES_NAME_ENDINGS_H_

#include <optional>
#include <string>
#include <string_view>

namespace transformers::names {

enum class Role { kSurname, kFirstName, kPatronymic };
enum class Gender { kUnknown, kMale, kFemale };
enum class Case { kGenitive, kDative, kAccusative };

// Lower-case Cyrillic letters only.
bool is_cyrillic_word(std::u32string_view word);

// The gender that a patronymic's ending gives ("-ович", "-евич", "-ич";
// "-овна", "-евна", "-ична"), or kUnknown when the word is no patronymic.
Gender patronymic_gender(std::u32string_view word);

// The gender a surname's ending gives: kFemale for "-ова", "-ева", "-ёва",
// "-ина", "-ына", "-ская", "-цкая", "-ая", "-яя"; kMale for "-ов", "-ев",
// "-ёв", "-ин", "-ын" and the adjectival "-ский", "-цкий", "-ой", "-ый";
// kUnknown for every other ending.
Gender surname_gender(std::u32string_view word);

// The gender that the ending of a foreign first name gives: kMale for the
// Lithuanian men's endings "-ас", "-ис", "-юс", "-ус", the Latvian "-с"
// after a consonant ("гунтарс") and the Greek and Spanish "-ос"; kUnknown
// for every other ending ("агнес", "кармен"). Only for names the
// dictionary does not hold.
Gender first_name_gender_by_ending(std::u32string_view word);

// The Turkic words that follow the father's name in a patronymic ("оглы",
// "кызы" and their spellings): the person's gender; kUnknown for any other
// word. These words never decline, nor does the father's name before them.
Gender patronymic_marker_gender(std::u32string_view word);

// The first parts of French double first names that stay unchanged while
// the last part declines ("жан" in "Жан-Жак").
bool is_fixed_first_part(std::u32string_view word);

// The particles of a name, as a word or a part of a double surname, that
// never decline ("фон", "да", "ибн").
bool is_fixed_surname_part(std::u32string_view word);

// The foreign surnames stressed on their final "-а"/"-я" that do not
// decline ("дюма", "золя"); stress is not written, so they are listed.
bool is_stressed_final_surname(std::u32string_view word);

// `word` in `grammatical_case`, singular, as a name of `role` for a person
// of `gender`; nothing when the word stays as written.
std::optional<std::u32string> decline_by_ending(std::u32string_view word, Role role, Gender gender,
                                                Case grammatical_case);

}  // namespace transformers::names

#endif  // BLANKO_GENERATION_VALUES_NAME_ENDINGS_H_
