// Tag: a grammatical tag in the OpenCorpora notation: a part of speech
// ("NOUN", "VERB", "UNKN", ...) and a set of grammeme codes ("anim", "gent").
//
// A plain value that owns its texts. The grammemes are kept without repeats
// in ascending byte order of their UTF-8 bytes; that order fixes the display
// text and which grammeme an accessor answers. Two tags are equal when their
// parts of speech and grammeme sets are equal, whatever order the grammemes
// were given in; std::hash<Tag> agrees with that. Nothing is validated here.
// Thread-safe: immutable after construction.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_TAG_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_TAG_H_

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morph {

// An ordered set of grammeme codes.
using GrammemeSet = std::set<std::string>;

class Tag {
 public:
  // "UNKN" without grammemes.
  Tag() : pos_("UNKN") {}
  // Copies `pos` and every grammeme; repeats collapse.
  Tag(std::string pos, std::vector<std::string> grammemes);
  Tag(std::string pos, std::initializer_list<std::string_view> grammemes);

  // Tag from a tag string as the gramtab stores it ("NOUN,anim,masc sing,nomn"):
  // split at every ',' and every ' ', each character ending one piece; the
  // first piece is the part of speech, the rest are grammemes. Pieces are
  // neither trimmed nor dropped, so "A,,B" holds an empty grammeme.
  static Tag from_string(std::string_view tag_string);

  // Maps rare cases onto the main ones: gen1/gen2 -> gent, acc1/acc2 -> accs,
  // loc1/loc2 -> loct, voct -> nomn; other codes pass unchanged.
  static GrammemeSet fix_rare_cases(const GrammemeSet& grammemes);

  const std::string& pos() const { return pos_; }
  // The grammemes in ascending byte order, without repeats.
  const std::vector<std::string>& grammemes() const { return grammemes_; }

  // True when `code` is the part of speech or one of the grammemes.
  bool contains(std::string_view code) const;

  // The first grammeme (in set order) of each category, or nothing. The part
  // of speech is not consulted; rare cases such as "gen2" are no case.
  std::optional<std::string> case_() const;
  std::optional<std::string> tense() const;
  std::optional<std::string> aspect() const;
  std::optional<std::string> gender() const;
  std::optional<std::string> number() const;

  // "NOUN anim,masc,nomn,sing"; a tag without grammemes shows its pos alone.
  std::string to_string() const;

  bool operator==(const Tag&) const = default;

 private:
  std::optional<std::string> first_of(std::initializer_list<std::string_view> values) const;

  std::string pos_;
  std::vector<std::string> grammemes_;
};

inline std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.to_string(); }

}  // namespace morph

template <>
struct std::hash<morph::Tag> {
  std::size_t operator()(const morph::Tag& tag) const noexcept;
};

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_TAG_H_
