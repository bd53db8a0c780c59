// Filling text placeholders in a text.
//
// A placeholder is two opening braces, optional white space, a key of one or
// more characters other than braces, optional white space and two closing
// braces: \{\{\s*([^{}]+?)\s*\}\} with Unicode white space; the key is the
// captured text trimmed. Each placeholder is replaced by the XML-escaped value
// of its key, looked up exactly (case-sensitive). A key without a value makes
// the placeholder disappear and adds the warning "Нет значения для поля «key».";
// a blank key disappears silently. Written values are never searched again.
//
// Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_DOCX_RENDER_TEXT_H_
#define BLANKO_GENERATION_DOCX_RENDER_TEXT_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace docx {

// Field key to text value.
using ValueMap = std::unordered_map<std::string, std::string>;

struct RenderedText {
  std::string text;
  std::vector<std::string> warnings;  // one per placeholder without a value, in order
};

RenderedText render_text(std::string_view text, const ValueMap& context);

// The placeholder expression, for the other readers of the same grammar.
const char* placeholder_pattern();

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_RENDER_TEXT_H_
