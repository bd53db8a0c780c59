#include "generation/docx/render_text.h"

#include <re2/re2.h>

#include <cstdlib>
#include <memory>

#include "base/trim.h"
#include "base/unicode_regex.h"
#include "generation/docx/xml_escape.h"

namespace docx {

const char* placeholder_pattern() { return "\\{\\{\\s*([^{}]+?)\\s*\\}\\}"; }

namespace {

// Compiled once: the expression is constant and RE2 matches from any thread.
const re2::RE2& placeholder_regex() {
  static const std::unique_ptr<re2::RE2> re = [] {
    auto compiled = base::compile_regex(placeholder_pattern());
    if (!compiled.ok()) std::abort();  // a constant expression
    return std::move(compiled).value();
  }();
  return *re;
}

}  // namespace

RenderedText render_text(std::string_view text, const ValueMap& context) {
  RenderedText out;
  const re2::RE2& re = placeholder_regex();
  out.text.reserve(text.size());
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece m[2];
  size_t pos = 0;
  while (pos <= text.size() &&
         re.Match(input, pos, text.size(), re2::RE2::UNANCHORED, m, 2)) {
    const size_t start = static_cast<size_t>(m[0].data() - text.data());
    out.text.append(text.substr(pos, start - pos));
    const std::string key = base::trim(std::string_view(m[1].data(), m[1].size()));
    if (auto it = context.find(key); it != context.end()) {
      out.text += xml_escape(it->second);
    } else if (!key.empty()) {
      out.warnings.push_back("Нет значения для поля «" + key + "».");
    }
    pos = start + m[0].size();
  }
  out.text.append(text.substr(std::min(pos, text.size())));
  return out;
}

}  // namespace docx
