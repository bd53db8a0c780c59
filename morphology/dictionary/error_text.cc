/*
 * Builds the message and debug texts of errors. Both `quote` and `lossy_utf8` walk the input one
 * decoded UTF-8 sequence at a time, stepping by the length the decoder reports even for invalid
 * input, so that length must never be zero. `DebugStruct` appends to one growing string, with a
 * field count choosing the separators.
 */
#include "morphology/dictionary/error_text.h"

#include <cstdio>

#include "base/utf8.h"

namespace morph {

std::string quote(std::string_view text) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < text.size();) {
    const base::Utf8Char ch = base::decode_utf8(text.substr(i));
    if (!ch.valid) {
      // Each byte of an invalid sequence gets its own escape, so no input byte is lost.
      for (std::size_t k = 0; k < ch.length; ++k) {
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i + k]));
        out += buf;
      }
      i += ch.length;
      continue;
    }
    const std::string_view seq = text.substr(i, ch.length);
    const char32_t cp = ch.c;
    i += ch.length;
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\0': out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      default: break;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out += seq;
    }
  }
  out += '"';
  return out;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const base::Utf8Char ch = base::decode_utf8(bytes.substr(i));
    if (!ch.valid) {
      out += "\xEF\xBF\xBD";
    } else {
      out += bytes.substr(i, ch.length);
    }
    i += ch.length;
  }
  return out;
}

DebugStruct& DebugStruct::raw(std::string_view field, std::string_view value) {
  // The old count decides: the first field opens the brace, later ones add a comma, and `str`
  // closes it.
  text_ += fields_++ == 0 ? " { " : ", ";
  text_ += field;
  text_ += ": ";
  text_ += value;
  return *this;
}

DebugStruct& DebugStruct::number(std::string_view field, std::uint64_t value) {
  return raw(field, std::to_string(value));
}

}  // namespace morph
