/*
 * Parses a JSON list of tag strings and groups them by the tag they spell. decode checks the shape
 * of the whole list first, then cuts each string with pieces, builds a Tag from the result and
 * files the untouched string under it. The first string that is refused ends the call, and the
 * groups built so far are dropped.
 */
#include "morphology/dictionary/probability_tags.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace morph::probability_tags {
namespace {

// The pieces of `text` between commas and white space, empty ones dropped.
std::vector<std::string> pieces(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past one code point, so start to i covers all its bytes. It sets c negative
    // for ill-formed UTF-8, which is kept as part of the piece.
    U8_NEXT(bytes, i, length, c);
    if (c == ',' || (c >= 0 && u_isUWhiteSpace(c))) {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next piece is
      // collected.
      current.clear();
    } else {
      current.append(text.substr(start, i - start));
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

}  // namespace

base::Result<TagStrings, DictionaryError> decode(std::string_view bytes, const std::filesystem::path& path) {
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {
    return base::Err<DictionaryError>{DictionaryError::ParseError{path, e.what()}};
  }
  // The array test must come first: an object whose values are all texts would pass all_of.
  if (!list.is_array() || !std::all_of(list.begin(), list.end(), [](const auto& v) { return v.is_string(); })) {
    return base::Err<DictionaryError>{DictionaryError::ParseError{path, "expected a JSON array of texts"}};
  }
  TagStrings out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& text = list[i].get_ref<const std::string&>();
    std::vector<std::string> parts = pieces(text);
    if (parts.empty() || text.find(':') != std::string::npos || text.find('\0') != std::string::npos) {
      return base::Err<DictionaryError>{DictionaryError::invalid(path, ValidationError::InvalidProbabilityTag{i})};
    }
    std::string pos = std::move(parts.front());
    parts.erase(parts.begin());
    // "NOUN,anim masc" and "NOUN anim,masc" give the same pieces and so share one entry, which
    // keeps both spellings; an exact repeat is added once.
    std::vector<std::string>& strings = out[Tag(std::move(pos), std::move(parts))];
    if (std::find(strings.begin(), strings.end(), text) == strings.end()) strings.push_back(text);
  }
  return out;
}

}  // namespace morph::probability_tags
