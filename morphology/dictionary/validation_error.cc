/*
 * Renders a validation error in two forms, a display sentence and a structure form, by visiting
 * the stored variant with one lambda per alternative. Neither visit has a catch-all lambda, so an
 * alternative added to the variant does not compile until both functions handle it. The two
 * functions are independent: neither builds its text from the other, so a changed field has to be
 * followed up in both.
 */
#include "morphology/dictionary/validation_error.h"

#include "morphology/dictionary/error_text.h"

namespace morph {

// The using-declaration for std::to_string is needed because an unqualified call in here would
// otherwise find this member function, which takes no argument, and stop looking.
std::string ValidationError::to_string() const {
  using E = ValidationError;
  using std::to_string;
  // std::visit demands the same return type from each lambda. That is why the fixed messages are
  // wrapped in std::string: a bare literal would return const char* and break the build.
  return std::visit(
      Overloaded{
          [](const E::InvalidProbabilityTag& e) { return "invalid probability tag at index " + to_string(e.index); },
          [](const E::InvalidProbability& e) {
            // The limit is written out as text, so it must be kept in step with the bound that the
            // probability lookup checks. A value of 1000001 reads "probability 1000001 exceeds
            // 1000000 millionths".
            return "probability " + to_string(e.value) + " exceeds 1000000 millionths";
          },
          [](const E::MissingTable& e) { return "missing " + e.format + " table filename"; },
          [](const E::InvalidTableFilename& e) {
            return "table path " + quote(e.filename) + " must be a filename within the dictionary directory";
          },
          [](const E::EmptyGrammemeName&) { return std::string("empty grammeme name"); },
          [](const E::DuplicateGrammemeName& e) { return "duplicate grammeme name " + quote(e.name); },
          [](const E::UnknownParent& e) {
            // The parent comes first in the sentence although the struct declares the name first;
            // the debug form keeps the declaration order.
            return "unknown parent " + quote(e.parent) + " of grammeme " + quote(e.name);
          },
          [](const E::UnknownGrammeme& e) {
            // The error does not record whether the name was unknown or empty, so one wording
            // covers both cases.
            return "unknown or empty grammeme " + quote(e.name) + " in tag " + to_string(e.tag_index);
          },
          [](const E::DuplicateMetadataKey& e) { return "duplicate metadata key " + quote(e.key); },
          [](const E::UnsupportedFormat& e) {
            // Only the found text goes through quote(); the expected text is inserted as it
            // stands.
            return "unsupported format " + quote(e.found) + "; expected " + e.expected;
          },
          [](const E::UnsupportedLanguage& e) {
            return "unsupported language " + quote(e.found) + "; expected " + e.expected;
          },
          [](const E::EmptyParadigmPrefixes&) { return std::string("paradigm prefixes are empty"); },
          [](const E::LengthMismatch& e) {
            // LengthMismatch{3, 2} reads "expected 3 entries, found 2".
            return "expected " + to_string(e.expected) + " entries, found " + to_string(e.actual);
          },
      },
      v_);
}

// Variant and field names are spelled by hand as string literals, so renaming a struct or a field
// does not change this output by itself.
std::string ValidationError::debug_string() const {
  using E = ValidationError;
  return std::visit(
      Overloaded{
          [](const E::InvalidProbabilityTag& e) {
            return DebugStruct("InvalidProbabilityTag").number("index", e.index).str();
          },
          [](const E::InvalidProbability& e) { return DebugStruct("InvalidProbability").number("value", e.value).str(); },
          [](const E::MissingTable& e) { return DebugStruct("MissingTable").text("format", e.format).str(); },
          [](const E::InvalidTableFilename& e) {
            return DebugStruct("InvalidTableFilename").text("filename", e.filename).str();
          },
          [](const E::EmptyGrammemeName&) { return DebugStruct("EmptyGrammemeName").str(); },
          [](const E::DuplicateGrammemeName& e) {
            return DebugStruct("DuplicateGrammemeName").text("name", e.name).str();
          },
          [](const E::UnknownParent& e) {
            return DebugStruct("UnknownParent").text("name", e.name).text("parent", e.parent).str();
          },
          [](const E::UnknownGrammeme& e) {
            // Strings are added with text() and integers with number(), in the order in which the
            // struct declares them.
            return DebugStruct("UnknownGrammeme").text("name", e.name).number("tag_index", e.tag_index).str();
          },
          [](const E::DuplicateMetadataKey& e) { return DebugStruct("DuplicateMetadataKey").text("key", e.key).str(); },
          [](const E::UnsupportedFormat& e) {
            return DebugStruct("UnsupportedFormat").text("found", e.found).text("expected", e.expected).str();
          },
          [](const E::UnsupportedLanguage& e) {
            return DebugStruct("UnsupportedLanguage").text("found", e.found).text("expected", e.expected).str();
          },
          [](const E::EmptyParadigmPrefixes&) { return DebugStruct("EmptyParadigmPrefixes").str(); },
          [](const E::LengthMismatch& e) {
            return DebugStruct("LengthMismatch").number("expected", e.expected).number("actual", e.actual).str();
          },
      },
      v_);
}

}  // namespace morph
