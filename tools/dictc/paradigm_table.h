// The paradigm table that the compiler derives from a lexicon: every lexeme
// split into stem and paradigm, equal paradigms merged, and the suffix and
// tag tables the paradigms point into.
//
// Numbering is by first occurrence in lexicon order: paradigms in the order
// their first lexeme appears, suffixes and tags in the order the paradigms
// (form by form) first use them, except that suffix 0 is always the empty
// text. The same lexicon therefore always gives the same tables.
//
// Word forms are lower-cased ("ё" is kept). Errors are English texts naming
// the lemma at fault, or the table that outgrew its 16-bit numbering.
// Thread-safe: pure functions.
#ifndef BLANKO_TOOLS_DICTC_PARADIGM_TABLE_H_
#define BLANKO_TOOLS_DICTC_PARADIGM_TABLE_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/dictc/lexicon.h"

namespace dictc {

// One form of a paradigm as stored: indices into the suffix table, the tag
// table and the paradigm prefixes.
struct StoredForm {
  std::uint16_t suffix = 0;
  std::uint16_t tag = 0;
  std::uint16_t prefix = 0;
};

// A lexeme after splitting: its paradigm and its lower-case forms, form j of
// `words` being form j of the paradigm.
struct CompiledLexeme {
  std::uint16_t paradigm = 0;
  std::vector<std::string> words;
};

struct ParadigmTable {
  std::vector<std::string> suffixes;
  std::vector<std::string> tags;
  std::vector<std::vector<StoredForm>> paradigms;
  std::vector<std::uint64_t> popularity;  // lexemes per paradigm
  std::vector<CompiledLexeme> lexemes;    // in lexicon order
};

// REQUIRES: `prefixes` is not empty and entry 0 is the empty text.
base::Result<ParadigmTable> build_paradigm_table(const Lexicon& lexicon, std::span<const std::string> prefixes);

// The paradigms.array file: the paradigm count, then per paradigm the
// number of values and its suffix, tag and prefix columns (16-bit,
// little-endian).
std::string encode_paradigms(const ParadigmTable& table);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_PARADIGM_TABLE_H_
