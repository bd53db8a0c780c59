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

#include <optional>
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

// One match of the placeholder expression: its bytes [begin, end) and its
// key untrimmed (the expression's group 1 with the white space around it).
struct PlaceholderMatch {
  size_t begin;
  size_t end;
  std::string_view raw_key;
};

// The leftmost match of the placeholder expression at or after `from`, found
// without a regular-expression engine (the filler's hot path); it finds what
// the expression finds, spans included.
std::optional<PlaceholderMatch> find_placeholder(std::string_view text, size_t from);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_RENDER_TEXT_H_
