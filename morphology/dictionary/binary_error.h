// BinaryError: a fault of the byte-level dictionary layer (word graphs, the
// paradigm table and lookups in them).
//
// A value type: one of fifteen variants, each a small struct of its fields.
// to_string() gives the fixed English display text, debug_string() the
// structure form ("UnexpectedEnd { offset: 0, needed: 4, remaining: 3 }").
// Thread-safe: immutable once built.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_BINARY_ERROR_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_BINARY_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/base64.h"
#include "morphology/dictionary/table_kind.h"

namespace morph {

class BinaryError {
 public:
  struct UnexpectedEnd {
    std::size_t offset, needed, remaining;
    bool operator==(const UnexpectedEnd&) const = default;
  };
  struct TrailingData {
    std::size_t offset, remaining;
    bool operator==(const TrailingData&) const = default;
  };
  struct CountMismatch {
    std::size_t expected, actual;
    bool operator==(const CountMismatch&) const = default;
  };
  struct InvalidParadigmLength {
    std::size_t paradigm, length;
    bool operator==(const InvalidParadigmLength&) const = default;
  };
  struct InvalidReference {
    TableKind table;
    std::size_t index, length, paradigm, form;
    bool operator==(const InvalidReference&) const = default;
  };
  struct EmptyDawg {
    bool operator==(const EmptyDawg&) const = default;
  };
  struct UnitOutOfBounds {
    std::size_t index, length;
    bool operator==(const UnitOutOfBounds&) const = default;
  };
  struct InvalidTransition {
    std::size_t index;
    std::uint8_t label;
    bool operator==(const InvalidTransition&) const = default;
  };
  struct RepeatedSibling {
    std::size_t index;
    std::uint8_t label;
    bool operator==(const RepeatedSibling&) const = default;
  };
  struct MissingTerminal {
    std::size_t index;
    bool operator==(const MissingTerminal&) const = default;
  };
  struct InvalidLeaf {
    std::size_t index;
    bool operator==(const InvalidLeaf&) const = default;
  };
  struct PayloadTooLong {
    std::size_t limit;
    bool operator==(const PayloadTooLong&) const = default;
  };
  struct InvalidBase64 {
    base::Base64Error source;
    bool operator==(const InvalidBase64&) const = default;
  };
  struct InvalidRecordLength {
    std::size_t expected, actual;
    bool operator==(const InvalidRecordLength&) const = default;
  };
  struct AffixMismatch {
    std::size_t paradigm, form;
    bool operator==(const AffixMismatch&) const = default;
  };

  using Variant = std::variant<UnexpectedEnd, TrailingData, CountMismatch, InvalidParadigmLength,
                               InvalidReference, EmptyDawg, UnitOutOfBounds, InvalidTransition,
                               RepeatedSibling, MissingTerminal, InvalidLeaf, PayloadTooLong,
                               InvalidBase64, InvalidRecordLength, AffixMismatch>;

  template <typename V, typename = std::enable_if_t<std::is_constructible_v<Variant, V>>>
  BinaryError(V v) : v_(std::move(v)) {}  // NOLINT: implicit from any variant

  const Variant& variant() const { return v_; }
  // The variant as T, or null when it is another one.
  template <typename T>
  const T* get_if() const { return std::get_if<T>(&v_); }

  bool operator==(const BinaryError&) const = default;
  std::string to_string() const;
  std::string debug_string() const;

 private:
  Variant v_;
};

inline std::ostream& operator<<(std::ostream& out, const BinaryError& e) { return out << e.to_string(); }

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_BINARY_ERROR_H_
