#include "generation/values/name_endings.h"

#include <algorithm>
#include <array>

namespace transformers::names {
namespace {

bool ends_with(std::u32string_view word, std::u32string_view tail) {
  return word.size() >= tail.size() && word.substr(word.size() - tail.size()) == tail;
}

bool one_of(char32_t c, std::u32string_view letters) { return letters.find(c) != std::u32string_view::npos; }

bool is_vowel(char32_t c) { return one_of(c, U"аеёиоуыэюя"); }
bool is_consonant(char32_t c) { return c >= U'а' && c <= U'я' && !is_vowel(c) && c != U'й' && c != U'ь' && c != U'ъ'; }
// After these letters "ы" is written "и".
bool takes_i(char32_t c) { return one_of(c, U"кгхжшчщ"); }

template <std::size_t N>
bool listed(const std::array<std::u32string_view, N>& list, std::u32string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// French surnames stressed on their final "-а"/"-я": they do not decline.
constexpr std::array<std::u32string_view, 8> kStressedFinal = {
    U"дюма", U"дега", U"золя", U"тома", U"петипа", U"люка", U"ферма", U"тальма"};

std::u32string stem(std::u32string_view word, std::size_t drop) {
  return std::u32string(word.substr(0, word.size() - drop));
}

// Three endings, one per case.
std::u32string pick(Case c, std::u32string base, std::u32string_view genitive, std::u32string_view dative,
                    std::u32string_view accusative) {
  switch (c) {
    case Case::kGenitive:
      return base.append(genitive);
    case Case::kDative:
      return base.append(dative);
    case Case::kAccusative:
      return base.append(accusative);
  }
  return base;
}

// "-а"/"-я" of either gender: "анна", "никита", "мария", "глинка".
std::optional<std::u32string> first_declension(std::u32string_view w, Case c) {
  const char32_t last = w.back();
  const char32_t before = w[w.size() - 2];
  if (last == U'а' && (is_vowel(before) || before == U'ь')) return std::nullopt;
  if (last == U'я' && is_vowel(before) && before != U'и') return std::nullopt;
  const std::u32string base = stem(w, 1);
  if (last == U'а') return pick(c, base, takes_i(before) ? U"и" : U"ы", U"е", U"у");
  return pick(c, base, U"и", before == U'и' ? U"и" : U"е", U"ю");
}

// A masculine noun in a consonant, "-й" or "-ь": "олег", "гоголь", "цой".
std::optional<std::u32string> second_declension(std::u32string_view w, Case c) {
  const char32_t last = w.back();
  if (last == U'й' || last == U'ь') return pick(c, stem(w, 1), U"я", U"ю", U"я");
  if (!is_consonant(last)) return std::nullopt;
  return pick(c, std::u32string(w), U"а", U"у", U"а");
}

std::optional<std::u32string> surname(std::u32string_view w, Gender g, Case c) {
  const std::size_t n = w.size();
  const char32_t last = w.back();
  if (ends_with(w, U"их") || ends_with(w, U"ых") || listed(kStressedFinal, w)) return std::nullopt;
  switch (surname_gender(w)) {
    case Gender::kFemale:
      // A man's surname in a woman's form is a contradiction: kept.
      if (g == Gender::kMale) return std::nullopt;
      if (ends_with(w, U"яя")) return pick(c, stem(w, 2), U"ей", U"ей", U"юю");
      // After a hushing letter the unstressed ending is written "-ей": "рыжая".
      if (ends_with(w, U"ая")) {
        return pick(c, stem(w, 2), one_of(w[n - 3], U"жшчщ") ? U"ей" : U"ой", one_of(w[n - 3], U"жшчщ") ? U"ей" : U"ой",
                    U"ую");
      }
      return pick(c, stem(w, 1), U"ой", U"ой", U"у");
    case Gender::kMale:
      if (g == Gender::kFemale) return std::nullopt;
      if (ends_with(w, U"ой") || ends_with(w, U"ый") || (ends_with(w, U"ий") && takes_i(w[n - 3]) &&
                                                          !one_of(w[n - 3], U"жшчщ"))) {
        return pick(c, stem(w, 2), U"ого", U"ому", U"ого");
      }
      if (ends_with(w, U"ий")) return pick(c, stem(w, 2), U"его", U"ему", U"его");
      return pick(c, std::u32string(w), U"а", U"у", U"а");
    case Gender::kUnknown:
      break;
  }
  if (last == U'а' || last == U'я') return first_declension(w, c);
  // Adjectival surnames in "-ий" after a hushing letter or н: "рыжий".
  if (ends_with(w, U"ий") && n >= 4 && one_of(w[n - 3], U"жшчщн")) {
    if (g == Gender::kFemale) return std::nullopt;
    if (g == Gender::kMale) return pick(c, stem(w, 2), U"его", U"ему", U"его");
    return std::nullopt;
  }
  // A consonant: a man's surname declines, a woman's does not.
  if (g == Gender::kMale) return second_declension(w, c);
  return std::nullopt;
}

std::optional<std::u32string> first_name(std::u32string_view w, Gender g, Case c) {
  const char32_t last = w.back();
  // A woman's name in a vowel and "-я" declines as "майя" does: "аглая",
  // "медея".
  if (g == Gender::kFemale && last == U'я' && is_vowel(w[w.size() - 2]) && w[w.size() - 2] != U'и') {
    return pick(c, stem(w, 1), U"и", U"е", U"ю");
  }
  if (last == U'а' || last == U'я') return first_declension(w, c);
  if (g == Gender::kMale) {
    if (ends_with(w, U"ий")) return pick(c, stem(w, 1), U"я", U"ю", U"я");
    return second_declension(w, c);
  }
  // A woman's name in a consonant does not decline ("кармен"); of those in
  // "-ь" the dictionary holds the Russian ones ("любовь", "нинель"), and a
  // foreign one may stay ("николь"), so none is declined by its ending.
  return std::nullopt;
}

std::optional<std::u32string> patronymic(std::u32string_view w, Case c) {
  switch (patronymic_gender(w)) {
    case Gender::kMale:
      return pick(c, std::u32string(w), U"а", U"у", U"а");
    case Gender::kFemale:
      return pick(c, stem(w, 1), U"ы", U"е", U"у");
    case Gender::kUnknown:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool is_cyrillic_word(std::u32string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char32_t c) {
    return (c >= U'а' && c <= U'я') || c == U'ё';
  });
}

Gender patronymic_gender(std::u32string_view w) {
  if (ends_with(w, U"ович") || ends_with(w, U"евич") || ends_with(w, U"ёвич") ||
      (ends_with(w, U"ич") && w.size() >= 5)) {
    return Gender::kMale;
  }
  if (ends_with(w, U"овна") || ends_with(w, U"евна") || ends_with(w, U"ёвна") ||
      (ends_with(w, U"ична") && w.size() >= 6)) {
    return Gender::kFemale;
  }
  return Gender::kUnknown;
}

Gender surname_gender(std::u32string_view w) {
  const std::size_t n = w.size();
  if (n < 4) return Gender::kUnknown;
  for (std::u32string_view tail : {U"ова", U"ева", U"ёва", U"ина", U"ына", U"ая", U"яя"}) {
    if (ends_with(w, tail)) return Gender::kFemale;
  }
  for (std::u32string_view tail : {U"ов", U"ев", U"ёв", U"ин", U"ын", U"ой", U"ый"}) {
    if (ends_with(w, tail)) return Gender::kMale;
  }
  if (ends_with(w, U"ий") && one_of(w[n - 3], U"кгх")) return Gender::kMale;
  return Gender::kUnknown;
}

Gender first_name_gender_by_ending(std::u32string_view w) {
  if (w.size() < 4) return Gender::kUnknown;
  for (std::u32string_view tail : {U"ас", U"ис", U"юс", U"ус", U"ос"}) {
    if (ends_with(w, tail)) return Gender::kMale;
  }
  if (w.back() == U'с' && is_consonant(w[w.size() - 2])) return Gender::kMale;
  return Gender::kUnknown;
}

Gender patronymic_marker_gender(std::u32string_view w) {
  static constexpr std::array<std::u32string_view, 4> kSon = {U"оглы", U"улы", U"уулу", U"угли"};
  static constexpr std::array<std::u32string_view, 3> kDaughter = {U"кызы", U"гызы", U"кизи"};
  if (listed(kSon, w)) return Gender::kMale;
  if (listed(kDaughter, w)) return Gender::kFemale;
  return Gender::kUnknown;
}

bool is_stressed_final_surname(std::u32string_view w) { return listed(kStressedFinal, w); }

bool is_fixed_first_part(std::u32string_view w) {
  static constexpr std::array<std::u32string_view, 16> kParts = {
      U"жан", U"жак", U"пьер", U"поль", U"луи", U"шарль", U"клод", U"жозеф",
      U"франсуа", U"мишель", U"андре", U"рене", U"люк", U"анри", U"мари", U"анн"};
  return listed(kParts, w);
}

bool is_fixed_surname_part(std::u32string_view w) {
  static constexpr std::array<std::u32string_view, 17> kParts = {
      U"фон", U"ван", U"дер", U"де", U"ле", U"ла", U"дю", U"ди", U"да", U"дель",
      U"сен", U"сент", U"ибн", U"бен", U"аль", U"эль", U"мак"};
  return listed(kParts, w);
}

std::optional<std::u32string> decline_by_ending(std::u32string_view word, Role role, Gender gender, Case c) {
  if (word.size() < 2 || !is_cyrillic_word(word)) return std::nullopt;
  switch (role) {
    case Role::kSurname:
      return surname(word, gender, c);
    case Role::kFirstName:
      return first_name(word, gender, c);
    case Role::kPatronymic:
      return patronymic(word, c);
  }
  return std::nullopt;
}

}  // namespace transformers::names
