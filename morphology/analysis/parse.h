// Parse: one analysis of one word: the word as looked up, its normal form,
// its tag, where it came from in the paradigm table, and a confidence score.
//
// A plain value that owns its texts; copying is a deep copy. Producers keep
// the rule that `stem`, `paradigm` and `form` are either all present (the
// parse comes from a paradigm and can be inflected) or all absent (a
// synthetic parse); the type does not enforce it, because inflection must be
// able to see and refuse a parse that breaks it.
// Thread-safe: a value; share it read-only or copy it.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_PARSE_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_PARSE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "morphology/analysis/tag.h"

namespace morph {

struct Parse {
  std::string word;         // the normalised key, or a form of a lexeme
  std::string normal_form;  // the dictionary form
  Tag tag;
  std::optional<std::string> stem;  // the word without paradigm prefix and ending
  double score = 0.0;               // 1.0 for dictionary words, lower for guesses
  std::optional<std::uint16_t> paradigm;
  std::optional<std::uint16_t> form;  // form 0 is the normal form

  // A parse that does not come from a paradigm: no stem, paradigm or form.
  static Parse synthetic(std::string word, std::string normal_form, Tag tag, double score) {
    return Parse{std::move(word), std::move(normal_form), std::move(tag), std::nullopt, score, std::nullopt,
                 std::nullopt};
  }

  // A parse taken from form `form` of paradigm `paradigm`.
  static Parse from_paradigm(std::string word, std::string normal_form, Tag tag, std::string stem, double score,
                             std::uint16_t paradigm, std::uint16_t form) {
    return Parse{std::move(word), std::move(normal_form), std::move(tag), std::move(stem), score, paradigm, form};
  }

  bool operator==(const Parse&) const = default;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_PARSE_H_
