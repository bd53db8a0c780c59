#include "generation/docx/fill_part.h"

#include <re2/re2.h>

#include <cstdlib>
#include <memory>

#include "base/unicode_regex.h"

namespace docx {
namespace {

constexpr char kParagraph[] = "(?s)<w:p\\b[^>]*>.*?</w:p>";
// The opening tag may not end in "/>": an empty element holds no text.
constexpr char kTextElement[] = "(?s)(<w:t\\b(?:[^>]*[^>/])?>)(.*?)(</w:t>)";

// Compiled once: the expressions are constant and RE2 matches from any thread.
std::unique_ptr<re2::RE2> compile(const char* pattern) {
  auto re = base::compile_regex(pattern);
  if (!re.ok()) std::abort();  // a constant expression
  return std::move(re).value();
}

const re2::RE2& paragraph_regex() {
  static const std::unique_ptr<re2::RE2> re = compile(kParagraph);
  return *re;
}

const re2::RE2& text_element_regex() {
  static const std::unique_ptr<re2::RE2> re = compile(kTextElement);
  return *re;
}

std::string_view view(const re2::StringPiece& p) { return {p.data(), p.size()}; }

struct TextElement {
  std::string_view whole;  // the element from its opening tag to "</w:t>"
  std::string_view open_tag;
  std::string_view text;
};

std::vector<TextElement> text_elements(std::string_view span, const re2::RE2& re) {
  std::vector<TextElement> found;
  re2::StringPiece input(span.data(), span.size());
  re2::StringPiece m[3];
  size_t pos = 0;
  while (pos < span.size() && re.Match(input, pos, span.size(), re2::RE2::UNANCHORED, m, 3)) {
    found.push_back({view(m[0]), view(m[1]), view(m[2])});
    pos = static_cast<size_t>(m[0].data() + m[0].size() - span.data());
  }
  return found;
}

}  // namespace

RenderedText fill_part(std::string_view part, const ValueMap& context) {
  const re2::RE2& paragraph = paragraph_regex();
  const re2::RE2& text_element = text_element_regex();
  re2::StringPiece input(part.data(), part.size());
  re2::StringPiece m[1];
  if (!paragraph.Match(input, 0, part.size(), re2::RE2::UNANCHORED, m, 1)) {
    return render_text(part, context);
  }
  RenderedText out;
  out.text.reserve(part.size());
  size_t pos = 0;
  while (pos < part.size() &&
         paragraph.Match(input, pos, part.size(), re2::RE2::UNANCHORED, m, 1)) {
    const std::string_view span = view(m[0]);
    const size_t start = static_cast<size_t>(span.data() - part.data());
    out.text.append(part.substr(pos, start - pos));
    pos = start + span.size();

    const std::vector<TextElement> elements = text_elements(span, text_element);
    std::string joined;
    for (const TextElement& e : elements) joined.append(e.text);
    if (joined.empty()) {
      out.text.append(span);
      continue;
    }
    RenderedText filled = render_text(joined, context);
    for (std::string& w : filled.warnings) out.warnings.push_back(std::move(w));
    if (filled.text == joined) {
      out.text.append(span);
      continue;
    }
    const char* copied = span.data();
    for (size_t i = 0; i < elements.size(); ++i) {
      const TextElement& e = elements[i];
      out.text.append(copied, static_cast<size_t>(e.whole.data() - copied));
      out.text.append(e.open_tag);
      if (i == 0) out.text.append(filled.text);
      out.text.append("</w:t>");
      copied = e.whole.data() + e.whole.size();
    }
    out.text.append(copied, static_cast<size_t>(span.data() + span.size() - copied));
  }
  out.text.append(part.substr(pos));
  return out;
}

}  // namespace docx
