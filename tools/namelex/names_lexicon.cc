/*
 * Builds one list of lexemes by running every entry of the three name lists through its declension
 * function and appending what comes back to the common words.
 */
#include "tools/namelex/names_lexicon.h"

namespace namelex {

std::vector<Lexeme> names_lexicon(std::vector<Lexeme> common_words, const std::vector<FirstNameEntry>& first_names,
                                  const std::vector<PatronymicEntry>& patronymics,
                                  const std::vector<SurnameEntry>& surnames) {
  // Taken by value and moved on, so the common words keep their order and the counts they arrived
  // with; the loops below set counts on name lexemes alone.
  std::vector<Lexeme> out = std::move(common_words);
  for (const FirstNameEntry& entry : first_names) {
    if (std::optional<Lexeme> lexeme = first_name(entry.name, entry.gender)) {
      lexeme->count = entry.count;
      out.push_back(std::move(*lexeme));
    }
  }
  for (const PatronymicEntry& entry : patronymics) {
    // With only a feminine form listed, counts of 0 and 300 give the lexeme 300.
    if (std::optional<Lexeme> lexeme = patronymic(entry.masculine, entry.feminine)) {
      // Each half of the lexeme weighs its own count; one count serves the
      // lexeme, so take the commoner half's.
      lexeme->count = std::max(entry.masculine_count, entry.feminine_count);
      out.push_back(std::move(*lexeme));
    }
  }
  for (const SurnameEntry& entry : surnames) {
    if (std::optional<Lexeme> lexeme = surname(entry.surname)) {
      lexeme->count = entry.count;
      out.push_back(std::move(*lexeme));
    }
  }
  return out;
}

}  // namespace namelex
