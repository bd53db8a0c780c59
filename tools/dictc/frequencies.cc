/*
 * Turns corpus counts into each word's tag shares in two passes. The first checks the lines and
 * sums the counts by lower-cased word and tag number; the second totals each word, divides, and
 * sorts the finished keys. Both passes enforce the limit that the division relies on. The first
 * error ends the run, so no partial table is returned.
 */
#include "tools/dictc/frequencies.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>

#include "tools/dictc/grammeme_table.h"
#include "tools/dictc/lower_case.h"

namespace dictc {
namespace {

// Totals above this could overflow the share computation.
constexpr std::uint64_t kMaxTotal = UINT64_MAX / 1000000;

// The parts are views into `text` and must not outlive it. N separators give N + 1 parts, so a
// text ending in a newline yields a last, empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// An empty text when `tag` is usable, else why not.
std::string check_tag(std::string_view tag) {
  // Keys are built as word, colon, tag string: with no colon in the tag string, the last colon of
  // a key marks the border even if the word holds one.
  if (tag.find(':') != std::string_view::npos) return "a tag string must not hold ':'";
  if (tag.find('\0') != std::string_view::npos) return "a tag string must not hold a zero byte";
  bool any = false;
  std::size_t start = 0;
  // The index goes one past the end, which closes the last code as a separator would.
  for (std::size_t i = 0; i <= tag.size(); ++i) {
    if (i < tag.size() && tag[i] != ',' && tag[i] != ' ') continue;
    std::string_view code = tag.substr(start, i - start);
    start = i + 1;
    if (code.empty()) continue;
    if (!is_known_grammeme(code)) return "unknown grammeme " + std::string(code);
    any = true;
  }
  return any ? "" : "empty tag string";
}

}  // namespace

base::Result<ProbabilityTable> probabilities_from_tsv(std::string_view tsv, std::string_view name) {
  // Tag strings are few and repeat on every line: each is checked once and
  // numbered; words keep their counts per tag number.
  std::unordered_map<std::string, std::uint32_t> tag_numbers;
  std::vector<std::string> tag_texts;
  std::unordered_map<std::string, std::vector<std::pair<std::uint32_t, std::uint64_t>>> counts;
  std::size_t line_number = 0;
  for (std::string_view line : split(tsv, '\n')) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      return base::Error(std::string(name) + ": line " + std::to_string(line_number) + ": " + why);
    };
    std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != 3) return fail("expected word, tag and count separated by tabs");
    std::string word = lower_case(fields[0]);
    if (word.empty()) return fail("empty word");
    if (word.find('\0') != std::string::npos) return fail("a word must not hold a zero byte");
    // A new tag string gets the next index of `tag_texts`, so its number leads back to its text.
    auto [tag, added] = tag_numbers.try_emplace(std::string(fields[1]), static_cast<std::uint32_t>(tag_texts.size()));
    if (added) {
      if (std::string why = check_tag(fields[1]); !why.empty()) {
        tag_numbers.erase(tag);
        return fail(why);
      }
      tag_texts.emplace_back(fields[1]);
    }
    std::uint64_t count = 0;
    auto [end, ec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), count);
    // Parsing stops at the first non-digit, so "1x" is caught by `end`, while a value beyond 64
    // bits is caught by `ec`.
    if (ec != std::errc() || end != fields[2].data() + fields[2].size() || fields[2].empty()) {
      return fail("the count must be a whole number");
    }
    std::vector<std::pair<std::uint32_t, std::uint64_t>>& by_tag = counts[std::move(word)];
    auto slot = std::find_if(by_tag.begin(), by_tag.end(), [&](const auto& p) { return p.first == tag->second; });
    if (slot == by_tag.end()) slot = by_tag.insert(by_tag.end(), {tag->second, 0});
    // Compared by subtraction because the sum could wrap; a stored count never exceeds the limit.
    if (count > kMaxTotal - slot->second) return fail("count too large");
    slot->second += count;
  }

  ProbabilityTable table;
  std::set<std::string> tags;
  for (const auto& [word, by_tag] : counts) {
    std::uint64_t total = 0;
    for (const auto& [tag, count] : by_tag) {
      if (count > kMaxTotal - total) return base::Error(std::string(name) + ": counts of " + word + " too large");
      total += count;
    }
    // Counts that are all 0 would make the share below divide by zero.
    if (total == 0) continue;
    for (const auto& [tag, count] : by_tag) {
      // The product fits 64 bits because count <= total <= kMaxTotal. Counts of 5 and 12 give
      // 5000000 / 17 = 294117 and 12000000 / 17 = 705882.
      const auto share = static_cast<std::uint32_t>(count * 1000000 / total);
      if (share == 0) continue;
      table.entries.emplace_back(word + ":" + tag_texts[tag], share);
      tags.insert(tag_texts[tag]);
    }
  }
  // Word order is not key order ("а-б" < "а:" but "а" < "а-б"): sort the keys.
  std::sort(table.entries.begin(), table.entries.end());
  table.tag_strings.assign(tags.begin(), tags.end());
  return table;
}

}  // namespace dictc
