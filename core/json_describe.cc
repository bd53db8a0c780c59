/*
 * Puts JSON values into words for refusal texts. invalid_type wraps describe_json, which switches
 * on the stored type and hands floats to float_text and strings to debug_quoted. float_text takes
 * the digits and exponent of a scientific rendering and sets the point itself. debug_quoted walks
 * the text by code point and asks needs_escape about those without a short escape.
 */
#include "core/json_describe.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace models {

using Json = nlohmann::ordered_json;

namespace {

// A floating-point number in its shortest round-trip digits, written out
// without exponent (padded with zeros), with ".0" added to a whole number:
// 7.0, 1.5, 1e20 as 100000000000000000000.0, -2^63 as -9223372036854776000.0.
std::string float_text(double d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  // Infinity and NaN have no exponent to split on, so they leave before the parsing below.
  if (ec != std::errc() || !std::isfinite(d)) return std::to_string(d);
  std::string_view sci(buf, end - buf);
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  // atoi accepts the plus sign that to_chars writes, as in "1e+20".
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  if (exponent >= 0) {
    // The number of digits before the point. 1e20 has the digits "1" and 21 whole places, so 20
    // zeros are added; 1.5 has "15" and one whole place, giving "1.5".
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0') + ".0";
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // 0.05 arrives as "5e-02", so one zero goes between the point and the digit.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

// Code points shown as \u{…}: controls, format characters, surrogates,
// private-use and unassigned code points, separators other than the space,
// and a combining mark at the very start.
bool needs_escape(UChar32 c, bool first) {
  // A leading combining mark would attach itself to the opening quote.
  if (first && u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND)) return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    case U_SPACE_SEPARATOR:
      return c != ' ';
    default:
      return false;
  }
}

// The text in double quotes with the escapes of a debug rendering.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(s.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  bool first = true;
  while (i < n) {
    int32_t start = i;
    UChar32 c;
    // Moves i past one code point and sets c negative for ill-formed UTF-8, which is then shown as
    // U+FFFD. Each pass moves on by at least one byte, so the loop ends.
    U8_NEXT(bytes, i, n, c);
    if (c < 0) {
      out += "\xEF\xBF\xBD";
    } else if (c == '\0') {
      out += "\\0";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (needs_escape(c, first)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
      out += buf;
    } else {
      out.append(s.substr(start, i - start));
    }
    first = false;
  }
  return out + "\"";
}

}  // namespace

std::string describe_json(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(v.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + debug_quoted(v.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "byte array";
    case Json::value_t::discarded:
      return "null";
  }
  return "null";
}

std::string invalid_type(const Json& v, std::string_view wanted) {
  return "invalid type: " + describe_json(v) + ", expected " + std::string(wanted);
}

}  // namespace models
