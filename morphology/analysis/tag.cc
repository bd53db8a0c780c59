/*
 * Builds tags in one canonical form, with grammemes sorted and unique, and answers queries on top
 * of it. Both public constructors that take grammemes sort them, and parsing a tag string ends in
 * one of these. Search, equality, hashing and display all rely on that order, so new code that
 * changes the grammemes must restore it.
 */
#include "morphology/analysis/tag.h"

#include <algorithm>
#include <functional>

namespace morph {
namespace {

void sort_unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

Tag::Tag(std::string pos, std::vector<std::string> grammemes) : pos_(std::move(pos)), grammemes_(std::move(grammemes)) {
  sort_unique(grammemes_);
}

Tag::Tag(std::string pos, std::initializer_list<std::string_view> grammemes) : pos_(std::move(pos)) {
  grammemes_.reserve(grammemes.size());
  for (std::string_view g : grammemes) grammemes_.emplace_back(g);
  sort_unique(grammemes_);
}

Tag Tag::from_string(std::string_view tag_string) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the final piece. At
  // least one piece therefore exists, and front() is valid even for an empty string, which gives
  // an empty part of speech.
  for (std::size_t i = 0; i <= tag_string.size(); ++i) {
    if (i == tag_string.size() || tag_string[i] == ',' || tag_string[i] == ' ') {
      pieces.emplace_back(tag_string.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string pos = std::move(pieces.front());
  pieces.erase(pieces.begin());
  return Tag(std::move(pos), std::move(pieces));
}

// Building a new set merges codes that map to the same one: gen1 and gen2 together leave a single
// gent.
GrammemeSet Tag::fix_rare_cases(const GrammemeSet& grammemes) {
  GrammemeSet out;
  for (const std::string& g : grammemes) {
    if (g == "gen1" || g == "gen2") {
      out.insert("gent");
    } else if (g == "acc1" || g == "acc2") {
      out.insert("accs");
    } else if (g == "loc1" || g == "loc2") {
      out.insert("loct");
    } else if (g == "voct") {
      out.insert("nomn");
    } else {
      out.insert(g);
    }
  }
  return out;
}

bool Tag::contains(std::string_view code) const {
  // The binary search needs the sorted order; std::less<> compares strings with the view directly,
  // without a temporary string.
  return pos_ == code || std::binary_search(grammemes_.begin(), grammemes_.end(), code, std::less<>());
}

std::optional<std::string> Tag::first_of(std::initializer_list<std::string_view> values) const {
  // Walks the tag's grammemes, not the list of values, so the order of the values has no effect:
  // with both "gent" and "accs" present, "accs" is returned.
  for (const std::string& g : grammemes_) {
    if (std::find(values.begin(), values.end(), g) != values.end()) return g;
  }
  return std::nullopt;
}

std::optional<std::string> Tag::case_() const {
  return first_of({"nomn", "gent", "datv", "accs", "ablt", "loct", "voct"});
}
std::optional<std::string> Tag::tense() const { return first_of({"past", "pres", "futr"}); }
std::optional<std::string> Tag::aspect() const { return first_of({"perf", "impf"}); }
std::optional<std::string> Tag::gender() const { return first_of({"masc", "femn", "neut"}); }
std::optional<std::string> Tag::number() const { return first_of({"sing", "plur"}); }

// Reading the result back with from_string gives an equal tag, provided that no part contains a
// comma or a space.
std::string Tag::to_string() const {
  std::string out = pos_;
  for (std::size_t i = 0; i < grammemes_.size(); ++i) {
    out += i == 0 ? ' ' : ',';
    out += grammemes_[i];
  }
  return out;
}

}  // namespace morph

std::size_t std::hash<morph::Tag>::operator()(const morph::Tag& tag) const noexcept {
  std::size_t h = std::hash<std::string>()(tag.pos());
  for (const std::string& g : tag.grammemes()) {
    // This mixing depends on the order of the grammemes; equal tags hash alike only because theirs
    // are sorted.
    h ^= std::hash<std::string>()(g) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  }
  return h;
}
