/*
 * Turns an inflection error into an English sentence or into a structure form built with
 * DebugStruct. Both functions visit the variant with one lambda per alternative, so a new
 * alternative does not compile until each visitor handles it.
 */
#include "morphology/analysis/inflection_error.h"

#include "morphology/dictionary/error_text.h"

namespace morph {

// The using-declaration is needed because the member to_string would otherwise hide the std
// functions for numbers.
std::string InflectionError::to_string() const {
  using std::to_string;
  return std::visit(
      Overloaded{
          [](const IncompleteParadigm&) {
            // Made a std::string because std::visit needs one return type from all the lambdas.
            return std::string("inflection requires both paradigm and stem, or neither");
          },
          [](const ParadigmOutOfRange& e) {
            return "paradigm " + to_string(e.paradigm) + " is outside " + to_string(e.count) + " entries";
          },
          [](const FormOutOfRange& e) {
            return "form " + to_string(e.form) + " is outside the " + to_string(e.count) + " forms of paradigm " +
                   to_string(e.paradigm);
          },
      },
      v_);
}

std::string InflectionError::debug_string() const {
  return std::visit(
      Overloaded{
          [](const IncompleteParadigm&) { return DebugStruct("IncompleteParadigm").str(); },
          [](const ParadigmOutOfRange& e) {
            return DebugStruct("ParadigmOutOfRange").number("paradigm", e.paradigm).number("count", e.count).str();
          },
          [](const FormOutOfRange& e) {
            return DebugStruct("FormOutOfRange")
                .number("paradigm", e.paradigm).number("form", e.form).number("count", e.count).str();
          },
      },
      v_);
}

}  // namespace morph
