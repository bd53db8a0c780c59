#include "morphology/dictionary/error_text.h"

#include <cstdio>

namespace morph {
namespace {

// Length of the valid UTF-8 sequence at `s[i]`, or 0 when it is invalid; on
// failure `*consumed` is the length of its maximal invalid subpart (>= 1).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& consumed) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  consumed = 1;
  if (b0 < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
    consumed = k + 1;
  }
  return len;
}

char32_t decode(std::string_view seq) {
  const auto b0 = static_cast<unsigned char>(seq[0]);
  if (seq.size() == 1) return b0;
  char32_t cp = b0 & (0x7F >> seq.size());
  for (std::size_t k = 1; k < seq.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(seq[k]) & 0x3F);
  return cp;
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < text.size();) {
    std::size_t consumed;
    const std::size_t len = utf8_sequence(text, i, consumed);
    if (len == 0) {
      for (std::size_t k = 0; k < consumed; ++k) {
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i + k]));
        out += buf;
      }
      i += consumed;
      continue;
    }
    const std::string_view seq = text.substr(i, len);
    const char32_t cp = decode(seq);
    i += len;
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
    std::size_t consumed;
    const std::size_t len = utf8_sequence(bytes, i, consumed);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += consumed;
    } else {
      out += bytes.substr(i, len);
      i += len;
    }
  }
  return out;
}

DebugStruct& DebugStruct::raw(std::string_view field, std::string_view value) {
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
