#include "generation/docx/xml_escape.h"

namespace docx {
namespace {

// Whether byte `u` is written other than as itself: markup characters,
// control characters other than tab and line ends, and the lead byte of
// U+FFFE and U+FFFF.
constexpr bool needs_care(unsigned char u) {
  return u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u == 0xEF ||
         (u < 0x20 && u != '\t' && u != '\n' && u != '\r');
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_xml_escaped(out, text);
  return out;
}

void append_xml_escaped(std::string& out, std::string_view text) {
  size_t plain = 0;  // start of the bytes not yet written, all written as they are
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (!needs_care(u)) continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (u) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      default: break;
    }
    if (u < 0x20) continue;  // not allowed in XML 1.0: dropped
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are dropped; any other
    // character led by EF is written as it is.
    if (i + 2 < text.size() && text[i + 1] == '\xBF' && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      i += 2;
      plain = i + 1;
      continue;
    }
    plain = i;
  }
  out.append(text, plain, text.size() - plain);
}

}  // namespace docx
