/*
 * Works in two steps: first each form loses its paradigm prefix, then the remaining texts are
 * compared byte by byte for their common beginning, which becomes the stem. What follows the stem
 * is the form's ending.
 */
#include "tools/dictc/lexeme_split.h"

#include <algorithm>
#include <string_view>

namespace dictc {
namespace {

// In UTF-8 each byte of a character after its first has the top bits 10.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

SplitLexeme split_lexeme(std::span<const std::string> words, std::span<const std::string> prefixes) {
  SplitLexeme out;
  std::vector<std::string_view> rests;
  for (std::size_t j = 0; j < words.size(); ++j) {
    std::string_view word = words[j];
    std::size_t chosen = 0;
    if (j > 0) {
      for (std::size_t i = 1; i < prefixes.size(); ++i) {
        const std::string& p = prefixes[i];
        if (p.empty() || !word.starts_with(p) || std::string_view(words[0]).starts_with(p)) continue;
        // Index 0 doubles as "none chosen yet"; between prefixes of equal length the earlier one
        // stays.
        if (chosen == 0 || p.size() > prefixes[chosen].size()) chosen = i;
      }
    }
    out.forms.push_back({chosen, ""});
    rests.push_back(word.substr(prefixes.empty() ? 0 : prefixes[chosen].size()));
  }

  std::size_t common = rests[0].size();
  for (std::string_view rest : rests) {
    std::size_t n = 0;
    while (n < common && n < rest.size() && rest[n] == rests[0][n]) ++n;
    common = n;
  }
  // Never cut a character in two.
  auto splits_character = [&](std::size_t at) {
    // For "жук" and "зуб" (d0 b6, d0 b7) one byte agrees, but byte 1 is a continuation, so the
    // stem shrinks to nothing.
    return std::any_of(rests.begin(), rests.end(), [&](std::string_view rest) {
      return at < rest.size() && is_continuation(static_cast<unsigned char>(rest[at]));
    });
  };
  while (common > 0 && splits_character(common)) --common;

  out.stem = std::string(rests[0].substr(0, common));
  for (std::size_t j = 0; j < rests.size(); ++j) out.forms[j].suffix = std::string(rests[j].substr(common));
  return out;
}

}  // namespace dictc
