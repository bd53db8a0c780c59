// Splits the forms of one lexeme into a common stem and, per form, a paradigm
// prefix and an ending, so that form j = prefix(j) + stem + ending(j).
//
// A form other than the normal form takes a non-empty paradigm prefix when it
// starts with that prefix and the normal form does not ("побыстрее" of
// "быстрый" takes "по"); of several such prefixes the longest wins. The stem
// is the longest common beginning, in whole characters, of the forms without
// their prefixes; it may be empty when the stem itself changes ("ёж",
// "ежа"). Thread-safe: pure function.
#ifndef BLANKO_TOOLS_DICTC_LEXEME_SPLIT_H_
#define BLANKO_TOOLS_DICTC_LEXEME_SPLIT_H_

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace dictc {

struct SplitForm {
  std::size_t prefix = 0;  // index into the paradigm prefixes
  std::string suffix;
};

struct SplitLexeme {
  std::string stem;
  std::vector<SplitForm> forms;
};

// REQUIRES: `words` is not empty (form 0 first); `prefixes` holds the
// paradigm prefixes, entry 0 the empty text.
SplitLexeme split_lexeme(std::span<const std::string> words, std::span<const std::string> prefixes);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_LEXEME_SPLIT_H_
