// The hand-written table of full names in the genitive, dative and
// accusative, against the forms the generator writes into the dictionary:
// every word of every name must be a form of the lexeme the generator makes
// for it, with the name's gender and the asked case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/namelex/name_lexemes.h"
#include "tools/namelex/text.h"

namespace namelex {
namespace {

struct FullName {
  Gender gender;
  std::vector<std::string> cases;  // nomn, gent, datv, accs
};

std::vector<FullName> read_table() {
  std::ifstream in(std::filesystem::path(BLANKO_FULL_NAMES_TABLE));
  std::vector<FullName> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() != 5) {
      ADD_FAILURE() << "bad row: " << line;
      continue;
    }
    table.push_back({fields[0] == "m" ? Gender::kMasculine : Gender::kFeminine,
                     {fields[1], fields[2], fields[3], fields[4]}});
  }
  return table;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, separator);) out.push_back(piece);
  return out;
}

std::string lower_text(const std::string& text) { return to_utf8(lower(to_utf32(text))); }

const char* gender_code(Gender gender) { return gender == Gender::kMasculine ? "masc" : "femn"; }

bool holds(const Form& form, std::string_view code) {
  return std::find(form.grammemes.begin(), form.grammemes.end(), code) != form.grammemes.end();
}

// The singular form of `lexeme` in `case_code` (of `gender` when the lexeme's
// forms carry one).
std::optional<std::string> form_of(const Lexeme& lexeme, Gender gender, std::string_view case_code) {
  for (const Form& form : lexeme.forms) {
    const bool gendered = holds(form, "masc") || holds(form, "femn");
    if (holds(form, "sing") && holds(form, case_code) && (!gendered || holds(form, gender_code(gender)))) {
      return form.word;
    }
  }
  return std::nullopt;
}

// The masculine forms a written surname part may come from: itself, and for
// a woman the masculine of a possessive or adjectival surname.
std::vector<std::string> masculine_candidates(const std::string& part, Gender gender) {
  std::vector<std::string> out;
  if (gender == Gender::kMasculine) return {part};
  const std::u32string word = to_utf32(part);
  auto without = [&](std::size_t letters, std::u32string_view tail) {
    return to_utf8(word.substr(0, word.size() - letters) + std::u32string(tail));
  };
  if (word.ends_with(U"а")) out.push_back(without(1, U""));
  if (word.ends_with(U"ая")) {
    for (std::u32string_view tail : {U"ий", U"ый", U"ой"}) out.push_back(without(2, tail));
  }
  if (word.ends_with(U"яя")) out.push_back(without(2, U"ий"));
  out.push_back(part);
  return out;
}

std::optional<std::string> decline_surname_part(const std::string& part, Gender gender, std::string_view case_code) {
  for (const std::string& masculine : masculine_candidates(part, gender)) {
    std::optional<Lexeme> lexeme = surname(masculine);
    if (lexeme && form_of(*lexeme, gender, "nomn") == part) return form_of(*lexeme, gender, case_code);
  }
  return std::nullopt;
}

std::string decline(const std::string& nominative, Gender gender, std::string_view case_code) {
  const std::vector<std::string> words = split(lower_text(nominative), ' ');
  if (words.size() != 3) return "?";
  std::vector<std::string> out;
  std::string surname_out;
  for (const std::string& part : split(words[0], '-')) {
    if (!surname_out.empty()) surname_out += "-";
    surname_out += decline_surname_part(part, gender, case_code).value_or("?");
  }
  out.push_back(surname_out);
  std::optional<Lexeme> name = first_name(words[1], gender);
  out.push_back(name ? form_of(*name, gender, case_code).value_or("?") : "?");
  const bool masculine = words[2].ends_with("ич");
  std::optional<std::string> other = masculine ? feminine_patronymic(words[2]) : masculine_patronymic(words[2]);
  std::optional<Lexeme> patronymic_lexeme =
      other ? (masculine ? patronymic(words[2], *other) : patronymic(*other, words[2])) : std::nullopt;
  out.push_back(patronymic_lexeme ? form_of(*patronymic_lexeme, gender, case_code).value_or("?") : "?");
  return out[0] + " " + out[1] + " " + out[2];
}

TEST(FullNamesTest, EveryNameOfTheTableDeclinesAsRussianGrammarHasIt) {
  const std::vector<FullName> table = read_table();
  ASSERT_GE(table.size(), 150u);
  const char* cases[] = {"gent", "datv", "accs"};
  for (const FullName& row : table) {
    // Surname, first name and patronymic only: names of two words, or with
    // a Turkic patronymic, are the declension's own business.
    if (split(row.cases[0], ' ').size() != 3) continue;
    for (int c = 0; c < 3; ++c) {
      const std::string got = decline(row.cases[0], row.gender, cases[c]);
      if (got != lower_text(row.cases[c + 1])) {
        ADD_FAILURE() << row.cases[0] << ", " << cases[c] << ": " << got << " instead of " << row.cases[c + 1];
      }
    }
  }
}

}  // namespace
}  // namespace namelex
