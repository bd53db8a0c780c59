/*
 * Puts a BinaryError into words in two ways: to_string gives a sentence for people, debug_string
 * the name of the error with its fields. Both visit the variant v_ with one lambda for each
 * alternative, so a new alternative does not compile until both functions handle it. The order of
 * the lambdas does not matter, as the argument type picks the one to run. Base64 errors are nested
 * inside and have their own rendering for each of the two ways.
 */
#include "morphology/dictionary/binary_error.h"

#include "morphology/dictionary/error_text.h"

namespace morph {
namespace {

// Keeps the long concatenations below readable; whatever integer type a field has, it prints as an
// unsigned decimal.
std::string n(std::size_t v) { return std::to_string(v); }

std::string base64_debug_string(const base::Base64Error& e) {
  using Kind = base::Base64Error::Kind;
  // There is no default case, so compilers that check switches over enums can warn about a kind
  // left out.
  switch (e.kind) {
    case Kind::kInvalidLength:
      // For this kind the offset field carries the length of the input, not a position, hence the
      // other label.
      return DebugStruct("InvalidLength").number("length", e.offset).str();
    case Kind::kInvalidByte:
      return DebugStruct("InvalidByte").number("offset", e.offset).number("byte", e.byte).str();
    case Kind::kNonZeroTrailingBits:
      // The printed name differs from the enumerator here, so searching the code for the printed
      // text leads to this line only.
      return DebugStruct("InvalidLastSymbol").number("offset", e.offset).number("byte", e.byte).str();
  }
  // Reached only by a kind without a case above; the function must still return a string.
  return "Unknown";
}

}  // namespace

std::string BinaryError::to_string() const {
  using E = BinaryError;
  // std::visit needs the same return type from every lambda, which is why the fixed text for
  // EmptyDawg is wrapped in std::string: a bare literal would return a pointer and not compile.
  return std::visit(
      Overloaded{
          [](const E::UnexpectedEnd& e) {
            // With offset 4, needed 8 and remaining 2 this reads "at byte 4: need 8 bytes, only 2
            // remain".
            return "at byte " + n(e.offset) + ": need " + n(e.needed) + " bytes, only " + n(e.remaining) + " remain";
          },
          [](const E::TrailingData& e) { return n(e.remaining) + " unexpected bytes after byte " + n(e.offset); },
          [](const E::CountMismatch& e) { return "expected " + n(e.expected) + " entries, found " + n(e.actual); },
          [](const E::InvalidParadigmLength& e) {
            return "paradigm " + n(e.paradigm) + " has invalid array length " + n(e.length);
          },
          [](const E::InvalidReference& e) {
            // The namespace is needed: inside this member function a plain to_string would find
            // the member itself and hide the free function for the table.
            return "paradigm " + n(e.paradigm) + ", form " + n(e.form) + ": " + morph::to_string(e.table) + " index " +
                   n(e.index) + " is outside " + n(e.length) + " entries";
          },
          [](const E::EmptyDawg&) { return std::string("DAWG contains no root unit"); },
          [](const E::UnitOutOfBounds& e) {
            // Indexes count from 0, so with 10 units the index 10 is already outside.
            return "DAWG unit " + n(e.index) + " is outside " + n(e.length) + " units";
          },
          [](const E::InvalidTransition& e) {
            // The label is printed as a number, not as a character, so a byte that is no printable
            // text stays readable.
            return "DAWG guide at unit " + n(e.index) + " references missing transition " + n(e.label);
          },
          [](const E::RepeatedSibling& e) {
            return "DAWG guide at unit " + n(e.index) + " repeats sibling label " + n(e.label);
          },
          [](const E::MissingTerminal& e) { return "DAWG path ends at nonterminal unit " + n(e.index); },
          [](const E::InvalidLeaf& e) { return "DAWG unit " + n(e.index) + " references a non-leaf value"; },
          [](const E::PayloadTooLong& e) { return "DAWG payload exceeds " + n(e.limit) + " encoded bytes"; },
          [](const E::InvalidBase64& e) { return "invalid DAWG payload encoding: " + e.source.to_string(); },
          [](const E::InvalidRecordLength& e) {
            return "expected " + n(e.expected) + " record bytes, found " + n(e.actual);
          },
          [](const E::AffixMismatch& e) {
            return "word does not match the affixes of paradigm " + n(e.paradigm) + ", form " + n(e.form);
          },
      },
      v_);
}

std::string BinaryError::debug_string() const {
  using E = BinaryError;
  // Each lambda ends its chain with str(), so all of them return the same type, as std::visit
  // requires.
  return std::visit(
      Overloaded{
          [](const E::UnexpectedEnd& e) {
            return DebugStruct("UnexpectedEnd")
                .number("offset", e.offset).number("needed", e.needed).number("remaining", e.remaining).str();
          },
          [](const E::TrailingData& e) {
            return DebugStruct("TrailingData").number("offset", e.offset).number("remaining", e.remaining).str();
          },
          [](const E::CountMismatch& e) {
            return DebugStruct("CountMismatch").number("expected", e.expected).number("actual", e.actual).str();
          },
          [](const E::InvalidParadigmLength& e) {
            return DebugStruct("InvalidParadigmLength").number("paradigm", e.paradigm).number("length", e.length).str();
          },
          [](const E::InvalidReference& e) {
            // raw takes text that is already in debug form, here the table's own name; number is
            // for the plain integers. The qualified call avoids the member debug_string, which
            // would hide the free function.
            return DebugStruct("InvalidReference")
                .raw("table", morph::debug_string(e.table)).number("index", e.index).number("length", e.length)
                .number("paradigm", e.paradigm).number("form", e.form).str();
          },
          [](const E::EmptyDawg&) { return DebugStruct("EmptyDawg").str(); },
          [](const E::UnitOutOfBounds& e) {
            return DebugStruct("UnitOutOfBounds").number("index", e.index).number("length", e.length).str();
          },
          [](const E::InvalidTransition& e) {
            return DebugStruct("InvalidTransition").number("index", e.index).number("label", e.label).str();
          },
          [](const E::RepeatedSibling& e) {
            return DebugStruct("RepeatedSibling").number("index", e.index).number("label", e.label).str();
          },
          [](const E::MissingTerminal& e) { return DebugStruct("MissingTerminal").number("index", e.index).str(); },
          [](const E::InvalidLeaf& e) { return DebugStruct("InvalidLeaf").number("index", e.index).str(); },
          [](const E::PayloadTooLong& e) { return DebugStruct("PayloadTooLong").number("limit", e.limit).str(); },
          [](const E::InvalidBase64& e) {
            // Nests the debug form of the Base64 error, where to_string above uses that error's
            // own sentence.
            return DebugStruct("InvalidBase64").raw("source", base64_debug_string(e.source)).str();
          },
          [](const E::InvalidRecordLength& e) {
            return DebugStruct("InvalidRecordLength").number("expected", e.expected).number("actual", e.actual).str();
          },
          [](const E::AffixMismatch& e) {
            return DebugStruct("AffixMismatch").number("paradigm", e.paradigm).number("form", e.form).str();
          },
      },
      v_);
}

}  // namespace morph
