/*
 * Pins the exact display and debug texts of the morphology error types, along with the numbering
 * of validation variants, a factory and the escaping done by `quote`. The larger tests are tables:
 * `texts` renders an error value both ways into a row, and `check` compares the rendered rows with
 * the expected ones by position. Debug texts nest, so an expected dictionary error contains the
 * full debug text of the binary or validation error inside it. A change of wording, field order or
 * quoting in an error type therefore shows up here, sometimes in more than one test.
 */
#include <string>
#include <system_error>
#include <vector>

#include "gtest/gtest.h"
#include "morphology/dictionary/binary_error.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/error_text.h"
#include "morphology/dictionary/table_kind.h"
#include "morphology/dictionary/validation_error.h"

namespace morph {
namespace {

// One table row. The name only labels the row in failure output, so the two tables of a test must
// list their cases in the same order.
struct TextCase {
  std::string name;
  std::string display;
  std::string debug;
};

// Works for any error type that offers `to_string` and `debug_string`, which lets the three error
// families share one table format.
template <typename E>
TextCase texts(std::string name, const E& error) {
  return {std::move(name), error.to_string(), error.debug_string()};
}

void check(const std::vector<TextCase>& got, const std::vector<TextCase>& want) {
  // A fatal assertion, because the loop indexes both lists with one counter and would run past the
  // shorter one. It returns from this function only, which must be void for that.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Adds the row's name to failures inside this iteration, since the expectations below sit on
    // the same lines for every row.
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(got[i].display, want[i].display);
    // Not fatal, so a single run reports every row that differs, and both texts of a row.
    EXPECT_EQ(got[i].debug, want[i].debug);
  }
}

// The display text is the lower-case word used inside messages, while the debug text is the same
// word with a capital, as in the `table: Suffix` field of InvalidReference.
TEST(TableKindTest, DisplayAndDebugTexts) {
  const std::vector<std::pair<TableKind, std::string>> cases = {{TableKind::kSuffix, "suffix"},
                                                                {TableKind::kTag, "tag"},
                                                                {TableKind::kPrefix, "prefix"},
                                                                {TableKind::kParadigm, "paradigm"},
                                                                {TableKind::kForm, "form"}};
  for (const auto& [kind, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(to_string(kind), text);
    std::string capitalised = text;
    // Shifts the first letter from lower to upper case: 's' is 115, and 115 - 97 + 65 gives 83,
    // 'S'. This holds only while each name starts with an ASCII lower-case letter.
    capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    EXPECT_EQ(debug_string(kind), capitalised);
  }
}

// Covers binary format errors. Most rows use different numbers for each field, so two fields
// swapped in a message would be noticed.
TEST(BinaryErrorTest, DisplayAndDebugTexts) {
  using E = BinaryError;
  // The character '*' is byte 42, and both expected texts print it as that decimal number, not as
  // a character. The error is built first so it can be nested in the InvalidBase64 row.
  const base::Base64Error bad_byte{base::Base64Error::Kind::kInvalidByte, 3, '*'};
  // Labels are also printed in decimal: 0xD0 must appear as 208. InvalidReference shows that the
  // two texts may order fields differently: its display starts with paradigm 12 and form 3, its
  // debug text with the table and index.
  check(
      {
          texts("UnexpectedEnd", E(E::UnexpectedEnd{0, 4, 3})),
          texts("TrailingData", E(E::TrailingData{20, 1})),
          texts("CountMismatch", E(E::CountMismatch{5, 4})),
          texts("InvalidParadigmLength", E(E::InvalidParadigmLength{7, 10})),
          texts("InvalidReference", E(E::InvalidReference{TableKind::kSuffix, 900, 800, 12, 3})),
          texts("EmptyDawg", E(E::EmptyDawg{})),
          texts("UnitOutOfBounds", E(E::UnitOutOfBounds{300, 256})),
          texts("InvalidTransition", E(E::InvalidTransition{10, 0xD0})),
          texts("RepeatedSibling", E(E::RepeatedSibling{10, 65})),
          texts("MissingTerminal", E(E::MissingTerminal{11})),
          texts("InvalidLeaf", E(E::InvalidLeaf{12})),
          texts("PayloadTooLong", E(E::PayloadTooLong{9})),
          texts("InvalidBase64", E(E::InvalidBase64{bad_byte})),
          texts("InvalidRecordLength", E(E::InvalidRecordLength{4, 6})),
          texts("AffixMismatch", E(E::AffixMismatch{27, 1})),
      },
      {
          {"UnexpectedEnd", "at byte 0: need 4 bytes, only 3 remain",
           "UnexpectedEnd { offset: 0, needed: 4, remaining: 3 }"},
          {"TrailingData", "1 unexpected bytes after byte 20", "TrailingData { offset: 20, remaining: 1 }"},
          {"CountMismatch", "expected 5 entries, found 4", "CountMismatch { expected: 5, actual: 4 }"},
          {"InvalidParadigmLength", "paradigm 7 has invalid array length 10",
           "InvalidParadigmLength { paradigm: 7, length: 10 }"},
          {"InvalidReference", "paradigm 12, form 3: suffix index 900 is outside 800 entries",
           "InvalidReference { table: Suffix, index: 900, length: 800, paradigm: 12, form: 3 }"},
          {"EmptyDawg", "DAWG contains no root unit", "EmptyDawg"},
          {"UnitOutOfBounds", "DAWG unit 300 is outside 256 units", "UnitOutOfBounds { index: 300, length: 256 }"},
          {"InvalidTransition", "DAWG guide at unit 10 references missing transition 208",
           "InvalidTransition { index: 10, label: 208 }"},
          {"RepeatedSibling", "DAWG guide at unit 10 repeats sibling label 65",
           "RepeatedSibling { index: 10, label: 65 }"},
          {"MissingTerminal", "DAWG path ends at nonterminal unit 11", "MissingTerminal { index: 11 }"},
          {"InvalidLeaf", "DAWG unit 12 references a non-leaf value", "InvalidLeaf { index: 12 }"},
          {"PayloadTooLong", "DAWG payload exceeds 9 encoded bytes", "PayloadTooLong { limit: 9 }"},
          {"InvalidBase64", "invalid DAWG payload encoding: invalid byte 42 at offset 3",
           "InvalidBase64 { source: InvalidByte { offset: 3, byte: 42 } }"},
          {"InvalidRecordLength", "expected 4 record bytes, found 6", "InvalidRecordLength { expected: 4, actual: 6 }"},
          {"AffixMismatch", "word does not match the affixes of paradigm 27, form 1",
           "AffixMismatch { paradigm: 27, form: 1 }"},
      });
}

// Covers validation errors, where many fields are texts, so quoting matters as much as wording.
TEST(ValidationErrorTest, DisplayAndDebugTexts) {
  using E = ValidationError;
  // The file name ../x"y must have its quote escaped in both texts. For UnsupportedFormat the
  // display quotes the found value 2.5 but leaves the expected 2.4 bare, while the debug text
  // quotes both. UnknownParent takes the grammeme before the parent, yet its display names the
  // parent first. The empty name in UnknownGrammeme must still show as a pair of quotes.
  check(
      {
          texts("InvalidProbabilityTag", E(E::InvalidProbabilityTag{3})),
          texts("InvalidProbability", E(E::InvalidProbability{1000001})),
          texts("MissingTable", E(E::MissingTable{"opencorpora-int"})),
          texts("InvalidTableFilename", E(E::InvalidTableFilename{"../x\"y"})),
          texts("EmptyGrammemeName", E(E::EmptyGrammemeName{})),
          texts("DuplicateGrammemeName", E(E::DuplicateGrammemeName{"NOUN"})),
          texts("UnknownParent", E(E::UnknownParent{"NOUN", "XYZ"})),
          texts("UnknownGrammeme", E(E::UnknownGrammeme{"", 17})),
          texts("DuplicateMetadataKey", E(E::DuplicateMetadataKey{"language"})),
          texts("UnsupportedFormat", E(E::UnsupportedFormat{"2.5", "2.4"})),
          texts("UnsupportedLanguage", E(E::UnsupportedLanguage{"uk", "ru"})),
          texts("EmptyParadigmPrefixes", E(E::EmptyParadigmPrefixes{})),
          texts("LengthMismatch", E(E::LengthMismatch{5560, 5559})),
      },
      {
          {"InvalidProbabilityTag", "invalid probability tag at index 3", "InvalidProbabilityTag { index: 3 }"},
          {"InvalidProbability", "probability 1000001 exceeds 1000000 millionths",
           "InvalidProbability { value: 1000001 }"},
          {"MissingTable", "missing opencorpora-int table filename", "MissingTable { format: \"opencorpora-int\" }"},
          {"InvalidTableFilename", "table path \"../x\\\"y\" must be a filename within the dictionary directory",
           "InvalidTableFilename { filename: \"../x\\\"y\" }"},
          {"EmptyGrammemeName", "empty grammeme name", "EmptyGrammemeName"},
          {"DuplicateGrammemeName", "duplicate grammeme name \"NOUN\"", "DuplicateGrammemeName { name: \"NOUN\" }"},
          {"UnknownParent", "unknown parent \"XYZ\" of grammeme \"NOUN\"",
           "UnknownParent { name: \"NOUN\", parent: \"XYZ\" }"},
          {"UnknownGrammeme", "unknown or empty grammeme \"\" in tag 17",
           "UnknownGrammeme { name: \"\", tag_index: 17 }"},
          {"DuplicateMetadataKey", "duplicate metadata key \"language\"",
           "DuplicateMetadataKey { key: \"language\" }"},
          {"UnsupportedFormat", "unsupported format \"2.5\"; expected 2.4",
           "UnsupportedFormat { found: \"2.5\", expected: \"2.4\" }"},
          {"UnsupportedLanguage", "unsupported language \"uk\"; expected ru",
           "UnsupportedLanguage { found: \"uk\", expected: \"ru\" }"},
          {"EmptyParadigmPrefixes", "paradigm prefixes are empty", "EmptyParadigmPrefixes"},
          {"LengthMismatch", "expected 5560 entries, found 5559", "LengthMismatch { expected: 5560, actual: 5559 }"},
      });
}

// Checks the first, a middle and the last position used in the table above: 0, 4 and 12.
// Inserting, removing or moving an alternative ahead of one of these shifts its index and fails
// the test.
TEST(ValidationErrorTest, VariantsAreNumberedInOrder) {
  EXPECT_EQ(ValidationError(ValidationError::InvalidProbabilityTag{0}).variant().index(), 0u);
  EXPECT_EQ(ValidationError(ValidationError::EmptyGrammemeName{}).variant().index(), 4u);
  EXPECT_EQ(ValidationError(ValidationError::LengthMismatch{1, 2}).variant().index(), 12u);
}

// Covers the outer error, which adds a path to an inner cause. The display text ends with the
// cause's display text, and the debug text nests the cause's debug text.
TEST(DictionaryErrorTest, DisplayAndDebugTexts) {
  using E = DictionaryError;
  // The message and number of this code come from the platform's library, so the expected IoError
  // texts are assembled from the same object instead of being spelled out.
  const auto enoent = std::make_error_code(std::errc::no_such_file_or_directory);
  // The display writes the path unquoted, so a"b\c stays as it is, whereas the debug text escapes
  // both the quote and the backslash. The path with byte 0xFF shows the other difference: U+FFFD
  // replaces the byte in the display, and the debug text keeps its value as \xFF.
  check(
      {
          texts("BinaryError", E::binary("<memory>/words.dawg", BinaryError::EmptyDawg{})),
          texts("IoError", E(E::IoError{"/dict/meta.json", enoent})),
          texts("ParseError", E(E::ParseError{"<memory>/meta.json", "expected an array"})),
          texts("InvalidData", E::invalid("<memory>/gramtab-opencorpora-int.json",
                                          ValidationError::LengthMismatch{5560, 5559})),
          texts("InvalidData language", E::invalid("<memory>/meta.json", ValidationError::UnsupportedLanguage{"uk", "ru"})),
          texts("quoted path", E::invalid("a\"b\\c", ValidationError::EmptyGrammemeName{})),
          texts("path not UTF-8", E::binary("x\xFFy", BinaryError::EmptyDawg{})),
      },
      {
          {"BinaryError", "invalid binary dictionary <memory>/words.dawg: DAWG contains no root unit",
           "BinaryError { path: \"<memory>/words.dawg\", source: EmptyDawg }"},
          {"IoError", "cannot read dictionary file /dict/meta.json: " + enoent.message(),
           "IoError { path: \"/dict/meta.json\", source: Os { code: " + std::to_string(enoent.value()) +
               ", message: \"" + enoent.message() + "\" } }"},
          {"ParseError", "cannot parse dictionary file <memory>/meta.json: expected an array",
           "ParseError { path: \"<memory>/meta.json\", source: \"expected an array\" }"},
          {"InvalidData",
           "invalid dictionary file <memory>/gramtab-opencorpora-int.json: expected 5560 entries, found 5559",
           "InvalidData { path: \"<memory>/gramtab-opencorpora-int.json\", reason: LengthMismatch { expected: "
           "5560, actual: 5559 } }"},
          {"InvalidData language", "invalid dictionary file <memory>/meta.json: unsupported language \"uk\"; expected ru",
           "InvalidData { path: \"<memory>/meta.json\", reason: UnsupportedLanguage { found: \"uk\", expected: "
           "\"ru\" } }"},
          {"quoted path", "invalid dictionary file a\"b\\c: empty grammeme name",
           "InvalidData { path: \"a\\\"b\\\\c\", reason: EmptyGrammemeName }"},
          {"path not UTF-8", "invalid binary dictionary x\xEF\xBF\xBDy: DAWG contains no root unit",
           "BinaryError { path: \"x\\xFFy\", source: EmptyDawg }"},
      });
}

// Checks that an error made by the `invalid` factory holds the InvalidData alternative, with the
// path and reason that were passed in.
TEST(DictionaryErrorTest, FactoriesCopyThePath) {
  const DictionaryError e = DictionaryError::invalid("<memory>/meta.json", ValidationError::EmptyParadigmPrefixes{});
  // Must be fatal: the last expectation dereferences the same pointer, which is null when another
  // alternative is held.
  ASSERT_NE(e.get_if<DictionaryError::InvalidData>(), nullptr);
  EXPECT_EQ(e.path(), "<memory>/meta.json");
  // Compares error values rather than their texts, so it relies on the equality of
  // ValidationError.
  EXPECT_EQ(e.get_if<DictionaryError::InvalidData>()->reason, ValidationError(ValidationError::EmptyParadigmPrefixes{}));
}

// Tests `quote` directly with plain, escaped, control and invalid input.
TEST(QuoteTest, EscapesQuotesBackslashesAndControls) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"иван", "\"иван\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("t\tn\nr\rz\0", 8), "\"t\\tn\\nr\\rz\\0\""},
      {"\x1F\x7F", "\"\\u{1f}\\u{7f}\""},
      {"\xC2\x85", "\"\\u{85}\""},
      {"\xD0", "\"\\xD0\""},
  };
  for (const auto& [in, want] : cases) {
    // Traces the escaped form, since some inputs hold control characters or broken bytes that
    // would print badly.
    SCOPED_TRACE(want);
    EXPECT_EQ(quote(in), want);
  }
}

}  // namespace
}  // namespace morph
