// Paradigms: the inflection patterns of the dictionary (paradigms.array).
//
// A paradigm is the ordered list of its forms; each form names, by number, a
// suffix (suffixes.json), a tag (the gramtab) and a paradigm prefix
// (compile_options.paradigm_prefixes). Form 0 is the normal form.
//
// File layout, 16-bit little-endian values: the paradigm count, then per
// paradigm the number L of values that follow (L > 0, divisible by 3; F =
// L / 3 forms) and its suffix, tag and prefix columns of F values each.
// Decoding checks every count, length and index against the loaded tables,
// so users may index those tables with a form's numbers without further
// checks; the first fault ends decoding and nothing partial survives.
//
// A word w is form f when it starts with f's prefix text and the rest ends
// with f's suffix text (the two do not overlap); the stem is what lies
// between. Form g of the same lexeme is prefix(g) + stem + suffix(g).
//
// Immutable once decoded; thread-safe for concurrent reads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_PARADIGM_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_PARADIGM_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/binary_error.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/dictionary_tables.h"

namespace morph {

struct ParadigmForm {
  std::uint16_t suffix = 0;  // index into DictionaryTables::suffixes
  std::uint16_t tag = 0;     // index into DictionaryTables::tags
  std::uint16_t prefix = 0;  // index into the paradigm prefixes

  bool operator==(const ParadigmForm&) const = default;
  // "ParadigmForm { suffix: 1, tag: 321, prefix: 0 }"
  std::string debug_string() const;
};

struct Paradigm {
  std::vector<ParadigmForm> forms;
};

class Paradigms {
 public:
  // Decodes `bytes` against `tables`: the paradigm count must equal
  // `paradigms_length`, every index must lie inside its table.
  static base::Result<Paradigms, BinaryError> decode(std::string_view bytes, const DictionaryTables& tables);
  // decode(); a failure becomes DictionaryError::BinaryError with `path`.
  static base::Result<Paradigms, DictionaryError> from_bytes(std::string_view bytes, const DictionaryTables& tables,
                                                             const std::filesystem::path& path);
  // from_bytes over the built-in paradigms.array, "<memory>/paradigms.array".
  static base::Result<Paradigms, DictionaryError> embedded(const DictionaryTables& tables);

  std::size_t size() const { return paradigms_.size(); }
  // REQUIRES: index < size().
  const Paradigm& operator[](std::size_t index) const { return paradigms_[index]; }

 private:
  explicit Paradigms(std::vector<Paradigm> paradigms) : paradigms_(std::move(paradigms)) {}

  std::vector<Paradigm> paradigms_;
};

// The stem of `word` taken as a form with `prefix` and `suffix` texts, or
// nothing when the word does not start with the prefix or the rest does not
// end with the suffix. The stem may be empty.
std::optional<std::string_view> form_stem(std::string_view word, std::string_view prefix, std::string_view suffix);

// The text of a form: prefix + stem + suffix.
std::string form_text(std::string_view prefix, std::string_view stem, std::string_view suffix);

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_PARADIGM_H_
