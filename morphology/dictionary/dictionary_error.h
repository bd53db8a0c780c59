// DictionaryError: every failure of reading, decoding or validating the
// morphology dictionary, and of a dictionary lookup during analysis. It names
// the failing table by a path (for the built-in data "<memory>/" plus the
// table's file name) and carries the cause.
//
// A value type owning its path and texts, so it outlives the tables that
// produced it. Four variants, in this order: BinaryError (a word graph or the
// paradigm table is malformed), IoError (a table file cannot be read),
// ParseError (a JSON table is not valid JSON or has the wrong shape) and
// InvalidData (a table breaks a content rule). to_string() gives the fixed
// English display text, debug_string() the structure form.
// Thread-safe: immutable once built.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_ERROR_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_ERROR_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "morphology/dictionary/binary_error.h"
#include "morphology/dictionary/validation_error.h"

namespace morph {

class DictionaryError {
 public:
  struct BinaryError {
    std::filesystem::path path;
    ::morph::BinaryError source;
    bool operator==(const BinaryError&) const = default;
  };
  struct IoError {
    std::filesystem::path path;
    std::error_code source;  // the system's error of the failed read
    bool operator==(const IoError&) const = default;
  };
  struct ParseError {
    std::filesystem::path path;
    std::string source;  // the JSON reader's message, or what shape was expected
    bool operator==(const ParseError&) const = default;
  };
  struct InvalidData {
    std::filesystem::path path;
    ValidationError reason;
    bool operator==(const InvalidData&) const = default;
  };

  using Variant = std::variant<BinaryError, IoError, ParseError, InvalidData>;

  template <typename V, typename = std::enable_if_t<std::is_constructible_v<Variant, V>>>
  DictionaryError(V v) : v_(std::move(v)) {}  // NOLINT: implicit from any variant

  // The BinaryError variant for the table at `path`.
  static DictionaryError binary(const std::filesystem::path& path, ::morph::BinaryError source) {
    return BinaryError{path, std::move(source)};
  }
  // The InvalidData variant for the table at `path`.
  static DictionaryError invalid(const std::filesystem::path& path, ValidationError reason) {
    return InvalidData{path, std::move(reason)};
  }

  const Variant& variant() const { return v_; }
  template <typename T>
  const T* get_if() const { return std::get_if<T>(&v_); }
  const std::filesystem::path& path() const;

  bool operator==(const DictionaryError&) const = default;
  // "invalid binary dictionary <path>: <cause>" and the like; a path that is
  // not valid UTF-8 shows replacement characters.
  std::string to_string() const;
  std::string debug_string() const;

 private:
  Variant v_;
};

inline std::ostream& operator<<(std::ostream& out, const DictionaryError& e) { return out << e.to_string(); }

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_ERROR_H_
