/*
 * Gives the path, the display text and the structure text of an error by visiting the variant it
 * holds. Both texts take the path from path(), so their visitors deal just with the cause, which
 * formats itself or, for a system error, is taken apart here. A new alternative needs a path
 * member and a branch in both visitors.
 */
#include "morphology/dictionary/dictionary_error.h"

#include "morphology/dictionary/error_text.h"

namespace morph {

const std::filesystem::path& DictionaryError::path() const {
  // The written return type keeps this a reference into v_; a deduced one would return a copy that
  // is gone before the caller reads it.
  return std::visit([](const auto& e) -> const std::filesystem::path& { return e.path; }, v_);
}

std::string DictionaryError::to_string() const {
  const std::string path = lossy_utf8(this->path().native());
  return std::visit(
      Overloaded{
          [&](const BinaryError& e) { return "invalid binary dictionary " + path + ": " + e.source.to_string(); },
          [&](const IoError& e) { return "cannot read dictionary file " + path + ": " + e.source.message(); },
          [&](const ParseError& e) { return "cannot parse dictionary file " + path + ": " + e.source; },
          [&](const InvalidData& e) { return "invalid dictionary file " + path + ": " + e.reason.to_string(); },
      },
      v_);
}

std::string DictionaryError::debug_string() const {
  // The native bytes are passed on as they are, without the UTF-8 replacement that to_string()
  // makes first.
  const std::string& path = this->path().native();
  return std::visit(
      Overloaded{
          [&](const BinaryError& e) {
            return DebugStruct("BinaryError").text("path", path).raw("source", e.source.debug_string()).str();
          },
          [&](const IoError& e) {
            const std::string source = DebugStruct("Os")
                                           .raw("code", std::to_string(e.source.value()))
                                           .text("message", e.source.message())
                                           .str();
            return DebugStruct("IoError").text("path", path).raw("source", source).str();
          },
          [&](const ParseError& e) { return DebugStruct("ParseError").text("path", path).text("source", e.source).str(); },
          [&](const InvalidData& e) {
            return DebugStruct("InvalidData").text("path", path).raw("reason", e.reason.debug_string()).str();
          },
      },
      v_);
}

}  // namespace morph
