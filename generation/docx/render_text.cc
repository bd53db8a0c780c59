#include "generation/docx/render_text.h"

#include <algorithm>

#include "base/html_entities.h"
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

std::string placeholder_key(std::string_view raw_key) {
  const std::string_view trimmed = base::trim_view(raw_key);
  if (trimmed.find('&') == std::string_view::npos) return std::string(trimmed);
  return base::trim(base::decode_html_entities(trimmed));
}

namespace {

// The markup that stands for a line break or a tab inside a text element:
// the element is closed, the mark written in the same run, and a new element
// opened that keeps the spaces around the rest of the value.
constexpr std::string_view kRunBreak = "</w:t><w:br/><w:t xml:space=\"preserve\">";
constexpr std::string_view kRunTab = "</w:t><w:tab/><w:t xml:space=\"preserve\">";
constexpr char kVerticalTab = '\v';

void append_run_text(std::string& out, std::string_view value) {
  size_t from = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\n' && c != '\r' && c != '\t' && c != kVerticalTab) continue;
    append_xml_escaped(out, value.substr(from, i - from));
    out += c == '\t' ? kRunTab : kRunBreak;
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    from = i + 1;
  }
  append_xml_escaped(out, value.substr(from));
}

}  // namespace

void append_value(std::string& out, std::string_view value, ValueForm form) {
  if (form == ValueForm::kRunText) {
    append_run_text(out, value);
  } else if (value.find(kVerticalTab) == std::string_view::npos) {
    append_xml_escaped(out, value);
  } else {
    std::string lines(value);
    std::replace(lines.begin(), lines.end(), kVerticalTab, '\n');
    append_xml_escaped(out, lines);
  }
}

RenderedText render_text(std::string_view text, const ValueMap& context, ValueForm form) {
  RenderedText out;
  out.text.reserve(text.size());
  size_t pos = 0;
  while (const std::optional<PlaceholderMatch> m = find_placeholder(text, pos)) {
    out.text.append(text.substr(pos, m->begin - pos));
    const std::string key = placeholder_key(m->raw_key);
    if (auto it = context.find(key); it != context.end()) {
      append_value(out.text, it->second, form);
    } else if (!key.empty()) {
      out.warnings.push_back(missing_value_warning(key));
    }
    pos = m->end;
  }
  out.text.append(text.substr(pos));
  return out;
}

std::string missing_value_warning(std::string_view key) {
  return "Нет значения для поля «" + std::string(key) + "».";
}

}  // namespace docx
