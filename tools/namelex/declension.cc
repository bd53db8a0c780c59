#include "tools/namelex/declension.h"

#include "tools/namelex/text.h"

namespace namelex {
namespace {

std::u32string drop(std::u32string_view word, std::size_t letters) {
  return std::u32string(word.substr(0, word.size() - letters));
}

// Genitive plural of a first-declension noun without an ending: a cluster
// ending in "к" takes a fleeting vowel ("глинка", "глинок"; "кошка", "кошек").
std::u32string bare_stem(std::u32string_view stem) {
  const std::size_t n = stem.size();
  if (n >= 2 && stem[n - 1] == U'к' && is_consonant(stem[n - 2])) {
    const char32_t before = stem[n - 2];
    const char32_t vowel = is_hushing(before) || before == U'ц' ? U'е' : U'о';
    return std::u32string(stem.substr(0, n - 1)) + vowel + U"к";
  }
  if (n >= 2 && stem[n - 1] == U'к' && (stem[n - 2] == U'й' || stem[n - 2] == U'ь')) {
    return std::u32string(stem.substr(0, n - 2)) + U"ек";
  }
  return std::u32string(stem);
}

}  // namespace

NounForms second_declension(std::u32string_view nominative, bool animate, std::u32string_view oblique,
                            bool stressed_ending) {
  NounForms out;
  const char32_t last = nominative.back();
  std::u32string stem = oblique.empty() ? std::u32string(nominative) : std::u32string(oblique);
  CaseRow& s = out.singular;
  CaseRow& p = out.plural;
  s[0] = std::u32string(nominative);
  if (last == U'й' || last == U'ь') {
    if (oblique.empty()) stem = drop(nominative, 1);
    const bool ij = last == U'й' && !stem.empty() && stem.back() == U'и';
    s[1] = stem + U"я";
    s[2] = stem + U"ю";
    s[4] = stem + U"ем";
    s[5] = stem + (ij ? U"и" : U"е");
    p[0] = stem + U"и";
    p[1] = stem + (last == U'й' ? U"ев" : U"ей");
    p[2] = stem + U"ям";
    p[4] = stem + U"ями";
    p[5] = stem + U"ях";
  } else {
    const char32_t end = stem.back();
    const bool soft_hush = is_hushing(end) || end == U'ц';
    s[1] = stem + U"а";
    s[2] = stem + U"у";
    s[4] = stem + (soft_hush && !stressed_ending ? U"ем" : U"ом");
    s[5] = stem + U"е";
    p[0] = stem + (is_velar(end) || is_hushing(end) ? U"и" : U"ы");
    p[1] = stem + (is_hushing(end) ? U"ей" : end == U'ц' && !stressed_ending ? U"ев" : U"ов");
    p[2] = stem + U"ам";
    p[4] = stem + U"ами";
    p[5] = stem + U"ах";
  }
  s[3] = animate ? s[1] : s[0];
  p[3] = animate ? p[1] : p[0];
  return out;
}

NounForms first_declension(std::u32string_view nominative, bool animate) {
  NounForms out;
  const char32_t last = nominative.back();
  const std::u32string stem = drop(nominative, 1);
  const char32_t before = stem.back();
  CaseRow& s = out.singular;
  CaseRow& p = out.plural;
  s[0] = std::u32string(nominative);
  if (last == U'а') {
    const bool i_after = is_velar(before) || is_hushing(before);
    s[1] = stem + (i_after ? U"и" : U"ы");
    s[2] = stem + U"е";
    s[3] = stem + U"у";
    s[4] = stem + (is_hushing(before) || before == U'ц' ? U"ей" : U"ой");
    s[5] = stem + U"е";
    p[0] = s[1];
    p[1] = bare_stem(stem);
    p[2] = stem + U"ам";
    p[4] = stem + U"ами";
    p[5] = stem + U"ах";
  } else {
    const bool ija = before == U'и';
    s[1] = stem + U"и";
    s[2] = stem + (ija ? U"и" : U"е");
    s[3] = stem + U"ю";
    s[4] = stem + U"ей";
    s[5] = s[2];
    p[0] = stem + U"и";
    if (ija || is_vowel(before)) {
      p[1] = stem + U"й";
    } else if (before == U'ь') {
      p[1] = drop(stem, 1) + U"ий";
    } else if (before == U'й') {
      p[1] = stem;
    } else {
      p[1] = stem + U"ь";
    }
    p[2] = stem + U"ям";
    p[4] = stem + U"ями";
    p[5] = stem + U"ях";
  }
  p[3] = animate ? p[1] : p[0];
  return out;
}

NounForms third_declension(std::u32string_view nominative, bool animate) {
  NounForms out;
  const std::u32string stem = drop(nominative, 1);
  CaseRow& s = out.singular;
  CaseRow& p = out.plural;
  s = {std::u32string(nominative), stem + U"и", stem + U"и", std::u32string(nominative), stem + U"ью", stem + U"и"};
  p[0] = stem + U"и";
  p[1] = stem + U"ей";
  p[2] = stem + U"ям";
  p[3] = animate ? p[1] : p[0];
  p[4] = stem + U"ями";
  p[5] = stem + U"ях";
  return out;
}

NounForms indeclinable(std::u32string_view word) {
  NounForms out;
  out.singular.fill(std::u32string(word));
  out.plural.fill(std::u32string(word));
  return out;
}

AdjectiveForms adjective(std::u32string_view masculine) {
  AdjectiveForms out;
  const std::u32string ending(masculine.substr(masculine.size() - 2));
  const std::u32string stem = drop(masculine, 2);
  const char32_t end = stem.back();
  const bool stressed = ending == U"ой";
  // Which vowel letters follow the stem: hard after most consonants, "и"
  // after к, г, х, ж, ш, ч, щ; unstressed "е" after hushing letters; soft
  // ("я", "е", "ю", "и") after the soft н of "синий".
  const bool soft = ending == U"ий" && !is_velar(end) && !is_hushing(end);
  const bool i_after = soft || is_velar(end) || is_hushing(end);
  const bool e_after = soft || (is_hushing(end) && !stressed);
  const std::u32string y = i_after ? U"и" : U"ы";
  const std::u32string o = e_after ? U"е" : U"о";

  out.masculine = {std::u32string(masculine), stem + o + U"го", stem + o + U"му", stem + o + U"го", stem + y + U"м",
                   stem + o + U"м"};
  out.masculine_inanimate_accusative = std::u32string(masculine);
  const std::u32string a = soft ? U"я" : U"а";
  const std::u32string u = soft ? U"ю" : U"у";
  const std::u32string oj = stem + o + U"й";
  out.feminine = {stem + a + U"я", oj, oj, stem + u + U"ю", oj, oj};
  out.neuter = {stem + o + U"е", out.masculine[1], out.masculine[2], stem + o + U"е", out.masculine[4],
                out.masculine[5]};
  out.plural = {stem + y + U"е", stem + y + U"х", stem + y + U"м", stem + y + U"х", stem + y + U"ми",
                stem + y + U"х"};
  out.plural_inanimate_accusative = out.plural[0];
  return out;
}

}  // namespace namelex
