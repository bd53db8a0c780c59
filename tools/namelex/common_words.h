// The common words of the names lexicon: the prepositions, conjunctions,
// particles, pronouns, numerals and the few nouns, adjectives and verbs
// that the analyser's own routes need beside the names (comparatives with
// "по", superlatives with "наи", words with a particle, known prefixes, the
// context rules' sentences).
//
// They are written by hand in a small text format, one lexeme per block:
//
//   # a comment
//   words PREP: в на к          one invariable lexeme per word
//   adj быстрый быстр           an adjective declined by rule, with its
//                               short masculine form ("-" for none), short
//                               forms, comparatives and superlatives
//   lexeme VERB,impf,intr       a lexeme given form by form: the lemma's
//     быть INFN                 grammemes, then indented lines of a form and
//     есть sing,3per,pres,indc  its grammemes (comma-separated, may be empty)
//
// Errors are English texts with the line number. Thread-safe: pure function.
#ifndef BLANKO_TOOLS_NAMELEX_COMMON_WORDS_H_
#define BLANKO_TOOLS_NAMELEX_COMMON_WORDS_H_

#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/namelex/lexeme.h"

namespace namelex {

base::Result<std::vector<Lexeme>> read_common_words(std::string_view text, std::string_view name);

// The lexeme of a qualitative adjective with a regular comparative in
// "-ее"/"-ей" ("быстрый"): full forms, short forms (the masculine given,
// empty for none), comparatives, "по" comparatives, superlatives in
// "-ейший" and with "наи".
Lexeme adjective_lexeme(std::string_view masculine, std::string_view short_masculine);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_COMMON_WORDS_H_
