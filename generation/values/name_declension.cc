#include "generation/values/name_declension.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/panic.h"
#include "base/utf8.h"
#include "generation/values/name_endings.h"
#include "generation/values/unicode_text.h"

namespace transformers {

namespace {

using ::morph::MorphAnalyzer;
using ::morph::Parse;
using names::Case;
using names::Gender;
using names::Role;
using base::to_utf8;

// No name is longer; a longer word is kept as written without analysis.
constexpr std::size_t kLongestName = 50;

// One hyphen-joined part of a word: as written and in lower case.
struct Part {
  std::u32string typed;
  std::u32string lower;
};

struct Word {
  std::string_view typed;
  std::vector<Part> parts;  // empty: the word stays as written
  Role role = Role::kSurname;
  // The first-name readings of each part from the dictionary.
  std::vector<std::vector<Parse>> readings;
  // Bit i: the dictionary holds part i as a surname (a word of at most
  // kLongestName letters has fewer than 64 parts).
  std::uint64_t surname_parts = 0;
  // How often the dictionary's lists count the word as a first name and as
  // a surname.
  std::uint64_t first_name_count = 0;
  std::uint64_t surname_count = 0;
};

bool known_surname(const Word& w) { return w.surname_parts != 0; }

// The share of the word's uses that are a first name's: 1 for a word the
// dictionary holds as no surname, -1 when its lists do not count it.
double first_name_share(const Word& w) {
  if (w.first_name_count + w.surname_count == 0) return known_surname(w) ? -1 : 1;
  return static_cast<double>(w.first_name_count) / static_cast<double>(w.first_name_count + w.surname_count);
}

// The words of `value` between runs of Unicode white space, as written.
std::vector<std::string_view> split_words(std::string_view value) {
  std::vector<std::string_view> words;
  std::size_t start = 0, at = 0;
  while (at < value.size()) {
    const base::Utf8Char ch = base::decode_utf8(value.substr(at));
    const std::size_t length = ch.valid ? ch.length : 1;
    if (values::is_white_space(ch.c)) {
      if (at > start) words.push_back(value.substr(start, at - start));
      start = at + length;
    }
    at += length;
  }
  if (at > start) words.push_back(value.substr(start, at - start));
  return words;
}

bool is_cyrillic_upper(char32_t c) { return (c >= U'А' && c <= U'Я') || c == U'Ё'; }

char32_t to_lower(char32_t c) {
  if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
  if (c == U'Ё') return U'ё';
  return c;
}

char32_t to_upper(char32_t c) {
  if (c >= U'а' && c <= U'я') return c - (U'а' - U'А');
  if (c == U'ё') return U'Ё';
  return c;
}

// The parts of a word written in Cyrillic letters with single hyphens
// between parts; empty for any other word.
std::vector<Part> parts_of(std::string_view word) {
  if (word.size() > 4 * kLongestName) return {};
  const std::u32string chars = base::to_utf32(word);
  if (chars.size() > kLongestName) return {};
  std::vector<Part> parts(1);
  for (char32_t c : chars) {
    if (c == U'-') {
      parts.emplace_back();
      continue;
    }
    parts.back().typed += c;
    parts.back().lower += to_lower(c);
  }
  for (const Part& part : parts) {
    if (!names::is_cyrillic_word(part.lower)) return {};
  }
  return parts;
}

// What the dictionary says of one part in the nominative singular, the way
// a name is typed: its readings as a first name, whether it holds the part
// as a surname, and how often the lists behind it count the part as either.
struct Lookup {
  std::vector<Parse> first_name;
  bool surname = false;
  std::uint64_t first_name_count = 0;
  std::uint64_t surname_count = 0;
};

Lookup look_up(const MorphAnalyzer& analyzer, const Part& part) {
  const std::string key = to_utf8(part.lower);
  auto found = analyzer.dictionary().parse_with_yo(key);
  Lookup out;
  if (!found.ok()) return out;
  const ::morph::WordTagProbabilities* counts = analyzer.probabilities();
  for (Parse& p : *found) {
    if (!p.tag.contains("sing") || !p.tag.contains("nomn")) continue;
    const bool surname = p.tag.contains("Surn");
    const bool first_name = p.paradigm && p.tag.contains("Name");
    if (counts != nullptr && (surname || first_name)) {
      auto count = counts->frequency(key, p.tag);
      if (count.ok()) (surname ? out.surname_count : out.first_name_count) += *count;
    }
    if (surname) out.surname = true;
    if (first_name) out.first_name.push_back(std::move(p));
  }
  return out;
}

bool reads_as(const Parse& p, Gender g) {
  const std::optional<std::string> gender = p.tag.gender();
  if (gender == "masc") return g == Gender::kMale;
  if (gender == "femn") return g == Gender::kFemale;
  return true;  // either gender ("ms-f")
}

bool has_readings(const Word& w) {
  return std::any_of(w.readings.begin(), w.readings.end(), [](const auto& r) { return !r.empty(); });
}

// The one gender that every first-name reading of the word agrees on.
Gender first_name_gender(const Word& w) {
  bool male = false, female = false;
  for (const std::vector<Parse>& part : w.readings) {
    for (const Parse& p : part) {
      male = male || reads_as(p, Gender::kMale);
      female = female || reads_as(p, Gender::kFemale);
    }
  }
  if (male == female) return Gender::kUnknown;
  return male ? Gender::kMale : Gender::kFemale;
}

Gender surname_gender(const Word& w) {
  Gender out = Gender::kUnknown;
  for (const Part& part : w.parts) {
    const Gender g = names::surname_gender(part.lower);
    if (g == Gender::kFemale) return g;
    if (g == Gender::kMale) out = g;
  }
  return out;
}

// A first name from the dictionary: the form that the readings of the
// person's gender agree on; nothing when there is none or they differ.
std::optional<std::u32string> from_dictionary(const MorphAnalyzer& analyzer, const std::vector<Parse>& readings,
                                              Gender gender, const std::string& case_code) {
  std::set<std::string> forms;
  for (const Parse& p : readings) {
    if (gender != Gender::kUnknown && !reads_as(p, gender)) continue;
    auto form = analyzer.inflect(p, {"sing", case_code});
    if (!form.ok() || !form->has_value()) return std::nullopt;
    forms.insert((*form)->word);
  }
  if (forms.size() != 1) return std::nullopt;
  std::u32string out;
  for (char32_t c : values::code_points(*forms.begin())) out += c;
  return out;
}

// `declined` (lower case) written as the user wrote `typed`: е stays е
// unless the user wrote ё, and a capital first letter stays a capital.
std::u32string in_typed_spelling(std::u32string declined, std::u32string_view typed) {
  const bool yo = std::any_of(typed.begin(), typed.end(), [](char32_t c) { return c == U'ё' || c == U'Ё'; });
  if (!yo) std::replace(declined.begin(), declined.end(), U'ё', U'е');
  if (!declined.empty() && !typed.empty() && is_cyrillic_upper(typed.front())) {
    declined.front() = to_upper(declined.front());
  }
  return declined;
}

// Roles: the Turkic "оглы"/"кызы" and the father's name before them, and
// the particles of a name, stay as written. A word after the first word
// that ends as a patronymic is one (a man's only in a name of three or
// more words). Of the rest, the first name is the word before a
// patronymic, else the one word the dictionary reads as a first name (of
// several, or of none, the one without a surname's ending), else the
// second word; the others are surnames.
void assign_roles(std::vector<Word>& words, Gender& gender) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (const Part& part : words[i].parts) {
      const Gender g = names::patronymic_marker_gender(part.lower);
      if (g == Gender::kUnknown) continue;
      if (gender == Gender::kUnknown) gender = g;
      words[i].parts.clear();
      // "Мамедов Рашид Гейдар оглы": the father's name before the marker
      // stays. In three words a surname first ("Алиева Лейла кызы") leaves
      // no room for one: the word before the marker is the first name.
      const bool surname_then_first = i == 2 && words.size() == 3 && surname_gender(words[0]) != Gender::kUnknown;
      if (i > 0 && words[i - 1].parts.size() == 1 && !surname_then_first) words[i - 1].parts.clear();
      break;
    }
  }
  // Particles of a name ("да" in "Леонардо да Винчи", "ибн") never decline.
  for (Word& w : words) {
    if (w.parts.size() == 1 && words.size() > 1 && names::is_fixed_surname_part(w.parts[0].lower)) w.parts.clear();
  }
  std::vector<std::size_t> others;
  std::optional<std::size_t> first_name;
  bool patronymic_seen = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    Word& w = words[i];
    if (w.parts.empty()) continue;
    const Gender g = w.parts.size() == 1 ? names::patronymic_gender(w.parts[0].lower) : Gender::kUnknown;
    // A man's patronymic and a surname such as "Шостакович" share their
    // ending: after a first name alone it is read as the surname, which
    // keeps a woman's "Анна Шостакович" as written, and so it is after a
    // patronymic ("Ирина Петровна Бабич"): a name has one patronymic.
    if (i > 0 && !patronymic_seen && (g == Gender::kFemale || (g == Gender::kMale && words.size() >= 3))) {
      w.role = Role::kPatronymic;
      patronymic_seen = true;
      if (gender == Gender::kUnknown) gender = g;
      if (!first_name && !words[i - 1].parts.empty() && words[i - 1].role != Role::kPatronymic) first_name = i - 1;
      continue;
    }
    others.push_back(i);
  }
  if (!first_name && !others.empty()) {
    std::vector<std::size_t> named;
    for (std::size_t i : others) {
      const Word& w = words[i];
      // French double first names are known by their first part.
      if (has_readings(w) || (w.parts.size() > 1 && names::is_fixed_first_part(w.parts[0].lower))) named.push_back(i);
    }
    // Two first names side by side before or after a surname, and no
    // patronymic: a person's two given names ("Иоганн Себастьян Бах",
    // "Эрих Мария Ремарк"); the first of them gives the gender.
    if (others.size() == 3 && named.size() == 2 && named[1] == named[0] + 1 && !patronymic_seen) {
      for (std::size_t i : named) words[i].role = Role::kFirstName;
      return;
    }
    // Of several candidates, or of none, a word with a surname's ending
    // ("Хаджибег Иванов") is not the first name.
    if (named.empty() && others.size() >= 2) named = others;
    // Of several first names, keep those whose gender the other words'
    // surname endings allow: in "Вольф Марина" the first name is Марина,
    // since Вольф as the first name would leave a man with "Марина" for a
    // woman's surname.
    if (named.size() > 1) {
      std::vector<std::size_t> agreeing;
      for (std::size_t i : named) {
        const Gender g = first_name_gender(words[i]);
        const bool clash = g != Gender::kUnknown && std::any_of(others.begin(), others.end(), [&](std::size_t j) {
          const Gender s = j == i ? Gender::kUnknown : surname_gender(words[j]);
          return s != Gender::kUnknown && s != g;
        });
        if (!clash) agreeing.push_back(i);
      }
      if (!agreeing.empty()) named = std::move(agreeing);
    }
    // A word with a surname's ending is the surname, unless it is mostly a
    // first name ("Лев", "Георгий"); so is a listed foreign surname ("Золя").
    if (named.size() > 1) {
      std::erase_if(named, [&](std::size_t i) {
        return (surname_gender(words[i]) != Gender::kUnknown && first_name_share(words[i]) < 0.5) ||
               (words[i].parts.size() == 1 && names::is_stressed_final_surname(words[i].parts[0].lower));
      });
    }
    // Of several first names still, the one most often a first name rather
    // than a surname: "Мария Ким", "Ким Сергей", "Роза Вольф".
    if (named.size() > 1) {
      std::vector<double> shares;
      for (std::size_t i : named) shares.push_back(first_name_share(words[i]));
      const auto best = std::max_element(shares.begin(), shares.end());
      if (*best >= 0 && std::count(shares.begin(), shares.end(), *best) == 1) {
        named = {named[static_cast<std::size_t>(best - shares.begin())]};
      }
    }
    if (named.size() == 1) {
      first_name = named.front();
    } else if (others.size() >= 2) {
      first_name = others[1];
    }
  }
  if (first_name) words[*first_name].role = Role::kFirstName;
}

}  // namespace

const MorphAnalyzer* morph() {
  static const std::unique_ptr<MorphAnalyzer> cell = []() -> std::unique_ptr<MorphAnalyzer> {
    // A broken built-in dictionary panics; the panic hook has recorded it,
    // and names are then declined by nobody for the rest of the process.
    try {
      return MorphAnalyzer::default_analyzer();
    } catch (const base::PanicError&) {
      return nullptr;
    }
  }();
  return cell.get();
}

std::string decline_fio(std::string_view value, std::string_view case_code) {
  return decline_fio(morph(), value, case_code);
}

std::string decline_fio(const MorphAnalyzer* analyzer, std::string_view value, std::string_view case_code) {
  if (analyzer == nullptr) return std::string(value);
  std::optional<Case> grammatical_case;
  if (case_code == "gent") grammatical_case = Case::kGenitive;
  if (case_code == "datv") grammatical_case = Case::kDative;
  if (case_code == "accs") grammatical_case = Case::kAccusative;

  const std::vector<std::string_view> typed_words = split_words(value);
  std::vector<Word> words;
  words.reserve(typed_words.size());
  for (std::string_view typed : typed_words) {
    Word w;
    if (grammatical_case) w.parts = parts_of(typed);
    w.typed = typed;
    for (const Part& part : w.parts) {
      Lookup found = look_up(*analyzer, part);
      w.readings.push_back(std::move(found.first_name));
      if (found.surname) w.surname_parts |= std::uint64_t{1} << (w.readings.size() - 1);
      w.first_name_count += found.first_name_count;
      w.surname_count += found.surname_count;
    }
    words.push_back(std::move(w));
  }

  // The person's gender: a patronymic's, else a woman's surname's, else the
  // first name's, else a man's surname's.
  Gender gender = Gender::kUnknown;
  assign_roles(words, gender);
  for (const Word& w : words) {
    if (gender == Gender::kUnknown && w.role == Role::kSurname && surname_gender(w) == Gender::kFemale) {
      gender = Gender::kFemale;
    }
  }
  for (const Word& w : words) {
    if (gender == Gender::kUnknown && w.role == Role::kFirstName && !w.parts.empty()) gender = first_name_gender(w);
  }
  // A foreign first name the dictionary lacks: a man's ending of its
  // language ("Витаутас", "Гунтарс").
  for (const Word& w : words) {
    if (gender == Gender::kUnknown && w.role == Role::kFirstName && !w.parts.empty() && !has_readings(w)) {
      gender = names::first_name_gender_by_ending(w.parts.back().lower);
    }
  }
  for (const Word& w : words) {
    if (gender == Gender::kUnknown && w.role == Role::kSurname && !w.parts.empty()) gender = surname_gender(w);
  }

  std::string out;
  out.reserve(value.size());
  for (const Word& w : words) {
    if (!out.empty()) out += ' ';
    if (w.parts.empty()) {
      // A word that keeps its form ("оглы", "да", the father's name) takes
      // the letter case of every other word; one that is no Cyrillic name
      // stays as written.
      const std::vector<Part> spelled = grammatical_case ? parts_of(w.typed) : std::vector<Part>{};
      if (spelled.empty()) out += w.typed;
      for (std::size_t i = 0; i < spelled.size(); ++i) {
        if (i > 0) out += '-';
        out += to_utf8(in_typed_spelling(spelled[i].lower, spelled[i].typed));
      }
      continue;
    }
    std::vector<std::optional<std::u32string>> declined_parts;
    for (std::size_t i = 0; i < w.parts.size(); ++i) {
      const Part& part = w.parts[i];
      const bool double_word = w.parts.size() > 1;
      std::optional<std::u32string> declined;
      if (w.role == Role::kFirstName) {
        // In French double names only the last part declines: "Жан-Жака".
        if (!(double_word && i + 1 < w.parts.size() && names::is_fixed_first_part(part.lower))) {
          if (!w.readings[i].empty()) {
            declined = from_dictionary(*analyzer, w.readings[i], gender, std::string(case_code));
          }
          const bool known_in_this_gender =
              std::any_of(w.readings[i].begin(), w.readings[i].end(), [&](const Parse& p) {
                return gender == Gender::kUnknown || reads_as(p, gender);
              });
          if (!declined && !known_in_this_gender) {
            declined = names::decline_by_ending(part.lower, w.role, gender, *grammatical_case);
          }
        }
      } else if (!(double_word && names::is_fixed_surname_part(part.lower))) {
        // The first part of a double surname declines when it is a surname
        // of its own ("Римского-Корсакова"), and not otherwise
        // ("Бонч-Бруевича").
        const bool own_surname = w.role != Role::kSurname || i + 1 == w.parts.size() ||
                                 names::surname_gender(part.lower) != Gender::kUnknown ||
                                 ((w.surname_parts >> i) & 1) != 0;
        if (own_surname) declined = names::decline_by_ending(part.lower, w.role, gender, *grammatical_case);
      }
      declined_parts.push_back(std::move(declined));
    }
    // Every part, declined or not, is written in the letter case of its
    // own first letter: "ЖАН-ЖАК" gives "Жан-Жака", "ДЮМА" gives "Дюма".
    for (std::size_t i = 0; i < w.parts.size(); ++i) {
      const Part& part = w.parts[i];
      if (i > 0) out += '-';
      out += to_utf8(in_typed_spelling(declined_parts[i] ? std::move(*declined_parts[i]) : part.lower, part.typed));
    }
  }
  return out;
}

}  // namespace transformers
