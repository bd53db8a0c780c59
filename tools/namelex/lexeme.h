// The lexemes that the names lexicon generator writes: a lemma's grammemes
// and its forms, each a lower-case word with the grammemes of that form, in
// the shape of the OpenCorpora dictionary XML (<l> and <f> elements).
//
// Plain values. Thread-safe as values.
#ifndef BLANKO_TOOLS_NAMELEX_LEXEME_H_
#define BLANKO_TOOLS_NAMELEX_LEXEME_H_

#include <cstdint>
#include <string>
#include <vector>

namespace namelex {

struct Form {
  std::string word;                    // lower case, UTF-8
  std::vector<std::string> grammemes;  // number, case, and gender where it varies
};

struct Lexeme {
  std::vector<std::string> grammemes;  // part of speech first
  std::vector<Form> forms;             // form 0 is the normal form
  std::uint64_t count = 0;             // how common the word is; 0 for none
};

// The six cases in paradigm order.
inline const std::vector<std::string>& case_codes() {
  static const std::vector<std::string> codes = {"nomn", "gent", "datv", "accs", "ablt", "loct"};
  return codes;
}

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_LEXEME_H_
