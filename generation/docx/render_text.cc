#include "generation/docx/render_text.h"

#include "base/trim.h"
#include "generation/docx/xml_escape.h"

namespace docx {

const char* placeholder_pattern() { return "\\{\\{\\s*([^{}]+?)\\s*\\}\\}"; }

// The key may hold no brace, so a match is "{{", at least one byte other
// than a brace, and "}}" right at the next brace; white space at the key's
// ends belongs to the match either way. Braces are ASCII and never part of a
// longer UTF-8 sequence, so scanning bytes is exact.
std::optional<PlaceholderMatch> find_placeholder(std::string_view text, size_t from) {
  for (size_t open = text.find("{{", from); open != std::string_view::npos;
       open = text.find("{{", open + 1)) {
    const size_t key = open + 2;
    const size_t brace = text.find_first_of("{}", key);
    if (brace == std::string_view::npos) return std::nullopt;
    if (brace > key && text[brace] == '}' && brace + 1 < text.size() && text[brace + 1] == '}') {
      return PlaceholderMatch{open, brace + 2, text.substr(key, brace - key)};
    }
  }
  return std::nullopt;
}

RenderedText render_text(std::string_view text, const ValueMap& context) {
  RenderedText out;
  out.text.reserve(text.size());
  size_t pos = 0;
  std::string key;
  while (const std::optional<PlaceholderMatch> m = find_placeholder(text, pos)) {
    out.text.append(text.substr(pos, m->begin - pos));
    key.assign(base::trim_view(m->raw_key));
    if (auto it = context.find(key); it != context.end()) {
      out.text += xml_escape(it->second);
    } else if (!key.empty()) {
      out.warnings.push_back("Нет значения для поля «" + key + "».");
    }
    pos = m->end;
  }
  out.text.append(text.substr(pos));
  return out;
}

}  // namespace docx
