// ValidationError: a dictionary table that is well-formed but breaks a rule
// of its content (grammeme list, gramtab, metadata, probabilities, counts).
//
// A value type: one of thirteen variants, numbered 0 to 12 in declaration
// order (variant().index()). to_string() gives the fixed English display
// text, debug_string() the structure form. Thread-safe: immutable once built.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_VALIDATION_ERROR_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_VALIDATION_ERROR_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace morph {

// Wraps a std::variant so that one type can report any broken content rule. Code that finds a
// fault returns one of the nested structs, which converts implicitly; code that receives the error
// compares it whole or asks for one alternative with get_if().
class ValidationError {
 public:
  // The index is the zero-based position in the probability tag list: for ["NOUN", ""] it is 1.
  struct InvalidProbabilityTag {
    std::uint64_t index;
    bool operator==(const InvalidProbabilityTag&) const = default;
  };
  // Holds the refused value itself, in millionths. 1000000 is still accepted, so 1000001 is the
  // smallest value reported by the lookup.
  struct InvalidProbability {
    std::uint32_t value;
    bool operator==(const InvalidProbability&) const = default;
  };
  struct MissingTable {
    std::string format;
    bool operator==(const MissingTable&) const = default;
  };
  struct InvalidTableFilename {
    std::string filename;
    bool operator==(const InvalidTableFilename&) const = default;
  };
  struct EmptyGrammemeName {
    bool operator==(const EmptyGrammemeName&) const = default;
  };
  struct DuplicateGrammemeName {
    std::string name;
    bool operator==(const DuplicateGrammemeName&) const = default;
  };
  // Both fields are strings, so swapping them in a braced initialiser compiles silently: the
  // grammeme comes first, then the parent it refers to.
  struct UnknownParent {
    std::string name, parent;
    bool operator==(const UnknownParent&) const = default;
  };
  struct UnknownGrammeme {
    std::string name;
    std::uint64_t tag_index;
    bool operator==(const UnknownGrammeme&) const = default;
  };
  struct DuplicateMetadataKey {
    std::string key;
    bool operator==(const DuplicateMetadataKey&) const = default;
  };
  // Here the found text comes before the expected one, the reverse of LengthMismatch, which puts
  // the expected count first.
  struct UnsupportedFormat {
    std::string found, expected;
    bool operator==(const UnsupportedFormat&) const = default;
  };
  struct UnsupportedLanguage {
    std::string found, expected;
    bool operator==(const UnsupportedLanguage&) const = default;
  };
  struct EmptyParadigmPrefixes {
    bool operator==(const EmptyParadigmPrefixes&) const = default;
  };
  // The expected count comes first; both are plain integers, so the compiler does not notice a
  // swap.
  struct LengthMismatch {
    std::uint64_t expected, actual;
    bool operator==(const LengthMismatch&) const = default;
  };

  using Variant = std::variant<InvalidProbabilityTag, InvalidProbability, MissingTable, InvalidTableFilename,
                               EmptyGrammemeName, DuplicateGrammemeName, UnknownParent, UnknownGrammeme,
                               DuplicateMetadataKey, UnsupportedFormat, UnsupportedLanguage,
                               EmptyParadigmPrefixes, LengthMismatch>;

  // The constraint removes this constructor for types the variant cannot be built from. Without
  // it, the class would appear convertible from any type, and a mismatch would fail only inside
  // the constructor body.
  template <typename V, typename = std::enable_if_t<std::is_constructible_v<Variant, V>>>
  ValidationError(V v) : v_(std::move(v)) {}  // NOLINT: implicit from any variant

  // The reference points into this object and must not outlive it.
  const Variant& variant() const { return v_; }
  // Answers null when another alternative is held. The pointer refers into this object, and T must
  // be one of the variant's alternatives or the call does not compile.
  template <typename T>
  const T* get_if() const { return std::get_if<T>(&v_); }

  // Two errors are equal only when they hold the same alternative with equal fields:
  // InvalidProbability{5} differs from InvalidProbabilityTag{5}.
  bool operator==(const ValidationError&) const = default;
  std::string to_string() const;
  std::string debug_string() const;

 private:
  Variant v_;
};

inline std::ostream& operator<<(std::ostream& out, const ValidationError& e) { return out << e.to_string(); }

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_VALIDATION_ERROR_H_
