// Filling text placeholders in a text.
//
// A placeholder is two opening braces, optional white space, a key of one or
// more characters other than braces, optional white space and two closing
// braces: \{\{\s*([^{}]+?)\s*\}\} with Unicode white space; the key is the
// captured text with its character references decoded (the text between
// the braces is XML character data, so "&amp;" in it is "&") and trimmed.
// Each placeholder is replaced by the XML-escaped value
// of its key, looked up exactly (case-sensitive). A key without a value makes
// the placeholder disappear and adds the warning "Нет значения для поля «key».";
// a blank key disappears silently. Written values are never searched again.
//
// A value is written as XML character data (line breaks and tabs as the
// characters themselves), or, for text that stands in a run's text element
// (ValueForm::kRunText), with each line break (CR LF, CR, LF, or the
// vertical tab U+000B that Word uses for a manual line break) as a <w:br/>
// and each tab as a <w:tab/> of the same run: the text element is closed
// before the mark and a new one opened after it, so Word shows the value's
// lines and tabs as typed. As character data a vertical tab is written as a
// line feed, the one form XML allows.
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

// How the values are written.
enum class ValueForm {
  kCharacterData,  // escaped, line breaks and tabs kept as characters
  kRunText,        // escaped, line breaks and tabs as run elements
};

RenderedText render_text(std::string_view text, const ValueMap& context,
                         ValueForm form = ValueForm::kCharacterData);

// The placeholder expression, for the other readers of the same grammar.
const char* placeholder_pattern();

// The key of a placeholder from its untrimmed inner text: references
// decoded, white space trimmed.
std::string placeholder_key(std::string_view raw_key);

// "Нет значения для поля «key».": the warning for a key without a value.
std::string missing_value_warning(std::string_view key);

// Appends `value` to `out` written in `form`.
void append_value(std::string& out, std::string_view value, ValueForm form);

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
