/*
 * Chooses a declension for a name by its last letters and turns the resulting case tables into a
 * tagged lexeme. The builders decode UTF-8 first, so that endings are measured in letters and not
 * bytes, and refuse whatever well_formed refuses. They then fill singular and plural rows of six
 * cases and pass them to add_row, which appends one form per case. The order of the add_row calls
 * decides which form is form 0, the normal form, so singular comes before plural and masculine
 * before feminine. The two patronymic converters supply the missing half of a pair, since
 * patronymic needs both spellings.
 */
#include "tools/namelex/name_lexemes.h"

#include <map>

#include "tools/namelex/declension.h"
#include "tools/namelex/text.h"

namespace namelex {
namespace {

bool ends_with(std::u32string_view word, std::u32string_view tail) {
  // The length test has to come first: for a word shorter than the tail the unsigned subtraction
  // would wrap and substr would throw.
  return word.size() >= tail.size() && word.substr(word.size() - tail.size()) == tail;
}

// Lower-case Cyrillic letters with single hyphens between parts.
bool well_formed(std::u32string_view word) {
  if (word.size() < 2 || word.front() == U'-' || word.back() == U'-') return false;
  char32_t previous = 0;
  for (char32_t c : word) {
    if (c == U'-' && previous == U'-') return false;
    if (c != U'-' && !is_cyrillic_lower(c)) return false;
    previous = c;
  }
  return true;
}

// Pairs row[c] with case_codes()[c], so a row must list its cases in that order. The grammemes
// come out as leading, number, case: {"masc"} with "sing" gives masc,sing,gent for the second
// entry. Tag strings join them in this order, so changing it changes the tags.
void add_row(Lexeme& lexeme, const CaseRow& row, const std::vector<std::string>& leading, std::string_view number) {
  for (std::size_t c = 0; c < row.size(); ++c) {
    Form form{to_utf8(row[c]), leading};
    form.grammemes.emplace_back(number);
    form.grammemes.push_back(case_codes()[c]);
    lexeme.forms.push_back(std::move(form));
  }
}

std::optional<NounForms> first_name_forms(std::u32string_view name, Gender gender) {
  // A whole name has two letters by now, but a part of a double name may have only one. It is
  // turned away here, before the second-last letter is read.
  if (name.size() < 2) return std::nullopt;
  const char32_t last = name.back();
  const char32_t before = name[name.size() - 2];
  // A vowel before "я" is allowed, so "мария" declines, while a vowel before "а" is not: "жозуа"
  // falls through every branch and ends as an indeclinable name.
  if ((last == U'а' || last == U'я') && before != U'-' && (last == U'я' || !is_vowel(before))) {
    NounForms forms = first_declension(name, true);
    // Index 4 is the instrumental, where this name has a stressed ending.
    if (name == U"илья") forms.singular[4] = U"ильёй";
    return forms;
  }
  if (gender == Gender::kMasculine && (is_consonant(last) || last == U'й' || last == U'ь')) {
    // The fleeting vowel of the few names that have one.
    static const std::map<std::u32string, std::u32string> oblique = {
        {U"павел", U"павл"}, {U"лев", U"льв"}, {U"пётр", U"петр"}};
    auto it = oblique.find(std::u32string(name));
    // For "павел" the stem "павл" is passed along, for the oblique cases; a name outside the map
    // passes an empty view. The view of a match points into the static map, so it stays valid
    // during the call.
    return second_declension(name, true, it == oblique.end() ? std::u32string_view() : it->second);
  }
  if (gender == Gender::kFeminine && last == U'ь') return third_declension(name, true);
  return std::nullopt;
}


// A double name ("анна-мария") declines in both parts.
std::optional<NounForms> double_name_forms(std::u32string_view name, Gender gender) {
  std::optional<NounForms> out;
  std::size_t start = 0;
  // The bound includes the length itself, and start moves past the end after the last part.
  // "анна-мария" has ten letters and its hyphen at 4, so start takes the values 0, 5 and 11.
  while (start <= name.size()) {
    std::size_t end = name.find(U'-', start);
    if (end == std::u32string_view::npos) end = name.size();
    const std::u32string_view part = name.substr(start, end - start);
    std::optional<NounForms> forms = first_name_forms(part, gender);
    // A part that does not decline is repeated unchanged in each case beside one that does. A
    // double name therefore always yields forms, and first_name does not mark it Fixd.
    if (!forms) forms = indeclinable(part);
    if (!out) {
      out = std::move(forms);
    } else {
      for (std::size_t c = 0; c < 6; ++c) {
        out->singular[c] += U"-" + forms->singular[c];
        out->plural[c] += U"-" + forms->plural[c];
      }
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<Lexeme> first_name(std::string_view text, Gender gender) {
  const std::u32string name = to_utf32(text);
  if (!well_formed(name)) return std::nullopt;
  const std::string gender_code = gender == Gender::kMasculine ? "masc" : "femn";
  std::optional<NounForms> forms = name.find(U'-') == std::u32string::npos ? first_name_forms(name, gender)
                                                                          : double_name_forms(name, gender);
  Lexeme lexeme;
  lexeme.grammemes = {"NOUN", "anim", gender_code, "Name"};
  if (!forms) {
    forms = indeclinable(name);
    lexeme.grammemes.push_back("Fixd");
  }
  add_row(lexeme, forms->singular, {}, "sing");
  add_row(lexeme, forms->plural, {}, "plur");
  return lexeme;
}

std::optional<std::string> feminine_patronymic(std::string_view text) {
  const std::u32string word = to_utf32(text);
  if (!well_formed(word)) return std::nullopt;
  // Must be looked up before the general rules, which would turn "ильич" into "ильична" instead of
  // "ильинична".
  static const std::map<std::u32string, std::u32string> special = {
      {U"ильич", U"ильинична"}, {U"кузьмич", U"кузьминична"}, {U"фомич", U"фоминична"}, {U"лукич", U"лукинична"}};
  if (auto it = special.find(word); it != special.end()) return to_utf8(it->second);
  // "иванович" loses "ич" and gains "на", giving "ивановна".
  if (ends_with(word, U"ович") || ends_with(word, U"евич")) return to_utf8(word.substr(0, word.size() - 2) + U"на");
  if (ends_with(word, U"ич") && word.size() > 4) return to_utf8(word + U"на");
  return std::nullopt;
}

std::optional<std::string> masculine_patronymic(std::string_view text) {
  const std::u32string word = to_utf32(text);
  if (!well_formed(word)) return std::nullopt;
  static const std::map<std::u32string, std::u32string> special = {
      {U"ильинична", U"ильич"}, {U"кузьминична", U"кузьмич"}, {U"фоминична", U"фомич"}, {U"лукинична", U"лукич"}};
  if (auto it = special.find(word); it != special.end()) return to_utf8(it->second);
  if (ends_with(word, U"овна") || ends_with(word, U"евна")) return to_utf8(word.substr(0, word.size() - 2) + U"ич");
  // Undoes the "-ич" rule of feminine_patronymic: "никитична" loses "на" and gives "никитич". The
  // limit of 6 is that rule's limit of 4 plus the two letters added there.
  if (ends_with(word, U"ична") && word.size() > 6) return to_utf8(word.substr(0, word.size() - 2));
  return std::nullopt;
}

std::optional<Lexeme> patronymic(std::string_view masculine_text, std::string_view feminine_text) {
  const std::u32string masculine = to_utf32(masculine_text);
  const std::u32string feminine = to_utf32(feminine_text);
  // Only the endings are checked, not that the two words belong to the same father's name; the
  // caller has to pair them.
  if (!well_formed(masculine) || !well_formed(feminine) || !ends_with(masculine, U"ич") ||
      !ends_with(feminine, U"на")) {
    return std::nullopt;
  }
  // Patronymics made from names in "-а"/"-я" stress the ending: "ильичом".
  const bool stressed = masculine == U"ильич" || masculine == U"кузьмич" || masculine == U"фомич" ||
                        masculine == U"лукич";
  const NounForms men = second_declension(masculine, true, {}, stressed);
  NounForms women = first_declension(feminine, true);
  // "ивановна", "ивановен": a vowel comes in before the final н.
  const std::u32string stem = feminine.substr(0, feminine.size() - 2);
  // Indices 1 and 3 are the genitive and the accusative, which are the same in the plural of
  // animate nouns.
  women.plural[1] = women.plural[3] = stem + U"ен";
  Lexeme lexeme;
  lexeme.grammemes = {"NOUN", "anim", "Patr"};
  add_row(lexeme, men.singular, {"masc"}, "sing");
  add_row(lexeme, men.plural, {"masc"}, "plur");
  add_row(lexeme, women.singular, {"femn"}, "sing");
  add_row(lexeme, women.plural, {"femn"}, "plur");
  return lexeme;
}

std::optional<Lexeme> surname(std::string_view text) {
  const std::u32string word = to_utf32(text);
  // A double surname is refused whole, so a caller that wants one declined passes its parts
  // singly.
  if (!well_formed(word) || word.find(U'-') != std::u32string::npos || word.size() < 3) return std::nullopt;
  const std::size_t n = word.size();
  const char32_t last = word[n - 1];
  const char32_t before = word[n - 2];
  CaseRow men, women, plural;
  bool fixed = false;

  // The length limit keeps short words out: "лев" ends in "ев" but has three letters, so it goes
  // on to the consonant branch and declines as a noun.
  const bool possessive = (ends_with(word, U"ов") || ends_with(word, U"ев") || ends_with(word, U"ёв") ||
                           ends_with(word, U"ин") || ends_with(word, U"ын")) &&
                          n >= 4;
  // The same limit sends "цой" to the noun branch. A word in "-ий" after another letter, such as
  // "р", goes there too.
  const bool adjectival =
      n >= 4 && (ends_with(word, U"ой") || ends_with(word, U"ый") ||
                 (ends_with(word, U"ий") && (is_velar(word[n - 3]) || is_hushing(word[n - 3]) || word[n - 3] == U'н')));
  // Comes before the consonant branch, which would otherwise accept "х" and decline "черных" for
  // men.
  if (ends_with(word, U"их") || ends_with(word, U"ых")) {
    fixed = true;
  } else if (possessive) {
    const std::u32string s = word;
    // These surnames mix noun and adjective endings, so the rows are spelled out: "иванова" and
    // "иванову" like a noun, but "ивановым" like an adjective.
    men = {s, s + U"а", s + U"у", s + U"а", s + U"ым", s + U"е"};
    women = {s + U"а", s + U"ой", s + U"ой", s + U"у", s + U"ой", s + U"ой"};
    plural = {s + U"ы", s + U"ых", s + U"ым", s + U"ых", s + U"ыми", s + U"ых"};
  } else if (adjectival) {
    const AdjectiveForms forms = adjective(word);
    men = forms.masculine;
    women = forms.feminine;
    plural = forms.plural;
  } else if ((last == U'а' || last == U'я') && (last == U'я' ? before != U'-' : is_consonant(before) || before == U'ь')) {
    // Of the vowels before "я" only "и" lets the surname decline, as in "гарсия"; one in "-ая"
    // that reaches this branch stays fixed.
    if (last == U'я' && is_vowel(before) && before != U'и') {
      fixed = true;
    } else {
      const NounForms forms = first_declension(word, true);
      men = women = forms.singular;
      plural = forms.plural;
    }
  } else if (is_consonant(last) || last == U'й' || last == U'ь') {
    const NounForms forms = second_declension(word, true);
    men = forms.singular;
    // A woman's surname keeps its base form here: "шевчука" for a man in the genitive, "шевчук"
    // for a woman. The lexeme is still not Fixd, because the men's forms change.
    women.fill(word);
    plural = forms.plural;
  } else {
    fixed = true;
  }
  if (fixed) {
    men.fill(word);
    women.fill(word);
    plural.fill(word);
  }
  Lexeme lexeme;
  lexeme.grammemes = {"NOUN", "anim", "Surn"};
  if (fixed) lexeme.grammemes.push_back("Fixd");
  add_row(lexeme, men, {"masc"}, "sing");
  add_row(lexeme, women, {"femn"}, "sing");
  add_row(lexeme, plural, {}, "plur");
  return lexeme;
}

}  // namespace namelex
