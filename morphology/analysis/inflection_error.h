// InflectionError: a parse whose paradigm data do not fit together, so it
// cannot be inflected. Three variants; to_string() gives the fixed English
// text, debug_string() the structure form. Thread-safe: immutable value.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_ERROR_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_ERROR_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace morph {

class InflectionError {
 public:
  // A stem without a paradigm, or a paradigm or form without a stem.
  struct IncompleteParadigm {
    bool operator==(const IncompleteParadigm&) const = default;
  };
  struct ParadigmOutOfRange {
    std::uint16_t paradigm;
    std::uint64_t count;  // number of paradigms in the dictionary
    bool operator==(const ParadigmOutOfRange&) const = default;
  };
  struct FormOutOfRange {
    std::uint16_t paradigm, form;
    std::uint64_t count;  // number of forms of that paradigm
    bool operator==(const FormOutOfRange&) const = default;
  };

  using Variant = std::variant<IncompleteParadigm, ParadigmOutOfRange, FormOutOfRange>;

  template <typename V, typename = std::enable_if_t<std::is_constructible_v<Variant, V>>>
  InflectionError(V v) : v_(std::move(v)) {}  // NOLINT: implicit from any variant

  const Variant& variant() const { return v_; }
  template <typename T>
  const T* get_if() const { return std::get_if<T>(&v_); }

  bool operator==(const InflectionError&) const = default;
  std::string to_string() const;
  std::string debug_string() const;

 private:
  Variant v_;
};

inline std::ostream& operator<<(std::ostream& out, const InflectionError& e) { return out << e.to_string(); }

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_INFLECTION_ERROR_H_
