#include "generation/docx/fill_part.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/work_count.h"
#include "generation/docx/xml_tree.h"

namespace docx {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr std::string_view kSpaceAttr = "xml:space=";
constexpr std::string_view kTextClose = "</w:t>";

// The elements of a run that show something other than text: tabs, breaks,
// drawings and objects, symbols, hyphens, note and comment marks, field
// characters and the like, named without their "w:" prefix. Text never
// moves across one of them and no placeholder is read across one.
bool is_mark(std::string_view name) {
  // Sorted by length, so most names are told apart by their length alone.
  switch (name.size()) {
    case 2: return name == "br" || name == "cr";
    case 3: return name == "tab" || name == "sym";
    case 4: return name == "ptab" || name == "pict";
    case 5: return name == "pgNum";
    case 6: return name == "object";
    case 7: return name == "drawing" || name == "fldChar" || name == "dayLong";
    case 8: return name == "dayShort" || name == "yearLong";
    case 9: return name == "monthLong" || name == "yearShort" || name == "separator";
    case 10: return name == "monthShort" || name == "endnoteRef" || name == "softHyphen";
    case 11: return name == "contentPart" || name == "footnoteRef";
    case 13: return name == "noBreakHyphen" || name == "annotationRef";
    case 16: return name == "endnoteReference" || name == "commentReference";
    case 17: return name == "footnoteReference";
    case 21: return name == "continuationSeparator";
    default: return false;
  }
}

bool is_math(std::string_view name) { return name == "m:oMath" || name == "m:oMathPara"; }

// The value of attribute `name` in the tag [start, end) of `part`, as a
// range of the part; {kNone, kNone} when the tag has none.
std::pair<size_t, size_t> attribute_value(std::string_view part, size_t start, size_t end, std::string_view name) {
  const std::string_view tag = part.substr(start, end - start);
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool own = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\r' || tag[at - 1] == '\n');
    const size_t open = at + name.size();
    if (!own || open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) break;
    return {start + open + 1, start + close};
  }
  return {kNone, kNone};
}

struct Paragraph {
  size_t begin;                  // the "<" of its start tag
  size_t end;                    // just past its "</w:p>"
  std::vector<size_t> children;  // the paragraphs right inside it, in order
};

// Where a text stands, which decides whether its placeholders are filled.
enum class TextKind : unsigned char {
  kShown,        // a text element outside a field instruction and math
  kInstruction,  // a field instruction: w:instrText, w:instr, text before "separate"
  kMath,         // the text of an equation
};

// One text of the part: a text element's content or a field instruction.
struct TextRange {
  size_t open;   // the "<" of its element's start tag (kNone for an attribute)
  size_t begin;  // its first byte
  size_t end;    // just past its last byte
  size_t piece;  // texts with equal numbers have no mark between them
  TextKind kind;
};

// What the filler needs to know of a part's markup.
struct Markup {
  // The complete paragraphs, ordered by their start tags, each with the
  // complete paragraphs it holds directly; without those passed over.
  std::vector<Paragraph> paragraphs;
  // Whether a paragraph was passed over (see scan_markup).
  bool passed_paragraphs = false;
  // Every text, in order.
  std::vector<TextRange> texts;
};

// What a tag's name makes it to the walk below.
enum class Role : unsigned char {
  kNone,       // passed over
  kParagraph,  // w:p
  kText,       // w:t
  kInstrText,  // w:instrText
  kMathText,   // m:t
  kMath,       // m:oMath, m:oMathPara
  kFldChar,    // w:fldChar
  kFldSimple,  // w:fldSimple
  kMark,       // a w: element that is_mark names
};

Role role_of(std::string_view name) {
  if (name.size() < 3 || name[1] != ':') return Role::kNone;
  if (name[0] == 'm') {
    if (name == "m:t") return Role::kMathText;
    return is_math(name) ? Role::kMath : Role::kNone;
  }
  if (name[0] != 'w') return Role::kNone;
  const std::string_view local = name.substr(2);
  switch (local.size()) {
    case 1: return local[0] == 'p' ? Role::kParagraph : local[0] == 't' ? Role::kText : Role::kNone;
    case 7:
      if (local == "fldChar") return Role::kFldChar;
      break;
    case 9:
      if (local == "instrText") return Role::kInstrText;
      if (local == "fldSimple") return Role::kFldSimple;
      break;
    default:
      break;
  }
  return is_mark(local) ? Role::kMark : Role::kNone;
}

// The offset of the first "{" at or after `from`, or kNone.
size_t first_brace(std::string_view part, size_t from) {
  const void* found = std::memchr(part.data() + from, '{', part.size() - from);
  return found == nullptr ? kNone : static_cast<size_t>(static_cast<const char*>(found) - part.data());
}

// What the tag at a "<" is to a walk that looks only for placeholders and
// passes over what cannot hold one, told by its first few bytes.
enum class Passing {
  kPassable,       // nothing that changes what the walk knows
  kParagraphEnd,   // "</w:p>"
  kParagraphMark,  // a paragraph's start tag, or an end tag written otherwise
  kState,          // a field character or an equation, whose ends the walk
                   // follows; a comment, CDATA section, declaration or
                   // processing instruction, which may hide anything
};

Passing passing_at(std::string_view part, size_t lt) {
  const std::string_view rest(part.data() + lt + 1, std::min<size_t>(part.size() - lt - 1, 10));
  if (rest.empty()) return Passing::kState;
  // Most tags are told apart from these by their second or third byte.
  switch (rest[0]) {
    case '/':
      if (rest.size() >= 5 && rest[1] == 'w' && rest[2] == ':' && rest[3] == 'p') {
        if (rest[4] == '>') return Passing::kParagraphEnd;
        if (is_name_end(rest[4])) return Passing::kParagraphMark;
      } else if (rest.starts_with("/m:oMath")) {
        return Passing::kState;
      }
      return Passing::kPassable;
    case 'w':
      if (rest.size() >= 4 && rest[1] == ':') {
        if (rest[2] == 'p' && is_name_end(rest[3])) return Passing::kParagraphMark;
        if (rest[2] == 'f' && rest.starts_with("w:fldChar")) return Passing::kState;
      }
      return Passing::kPassable;
    case 'm':
      return rest.starts_with("m:oMath") ? Passing::kState : Passing::kPassable;
    case '!':
    case '?':
      return Passing::kState;
    default:
      return Passing::kPassable;
  }
}

// Where the paragraph whose start tag begins at `start` ends (just past its
// "</w:p>") when a walk that looks only for placeholders may pass over it:
// it holds no "{" (`brace` is the first "{" at or after `start`, or kNone),
// and nothing in it can change what the walk knows of the rest of the part
// (every tag in it is kPassable). kNone when it must be walked, or is not
// closed. Reads the paragraph's tag starts once, by a few bytes each; no
// "<" stands inside a tag of well-formed markup.
size_t passable_paragraph_end(std::string_view part, size_t start, size_t brace) {
  Passing passing = Passing::kPassable;
  const size_t lt = find_tag_start_if(part, start + 1, [&](size_t at) {
    passing = brace != kNone && at > brace ? Passing::kState : passing_at(part, at);
    return passing != Passing::kPassable;
  });
  return lt != std::string_view::npos && passing == Passing::kParagraphEnd ? lt + 6 : kNone;
}

// The "<" of the first tag at or after `from` that a walk outside every
// paragraph, looking only for placeholders, must read: a paragraph's start
// tag, or one of kState. What lies between holds no text that is filled
// (text outside paragraphs never is) and changes nothing the walk knows.
// npos when there is none.
size_t next_tag_outside_paragraphs(std::string_view part, size_t from) {
  return find_tag_start_if(part, from, [part](size_t at) {
    const Passing passing = passing_at(part, at);
    return passing == Passing::kState || (passing == Passing::kParagraphMark && part[at + 1] != '/');
  });
}

// One forward walk over the tags of `part` (peek_tag, so each tag is read
// once, most of them only as far as their names). A paragraph that is never
// closed can only enclose others (an end tag closes the innermost open one),
// so it is left out without changing who holds whom. Fields nest: a text
// belongs to an instruction while any field around it has not reached its
// "separate" character. With `pass_braceless` the walk reads only what
// filling needs: outside paragraphs only the tags that open one or change
// what the walk knows (next_tag_outside_paragraphs), and a paragraph
// outside every other that holds no "{" is passed over when it can be
// (passable_paragraph_end); texts outside paragraphs and in paragraphs
// passed over are not taken.
Markup scan_markup(std::string_view part, bool pass_braceless) {
  struct Opened {
    size_t begin;
    size_t end = kNone;
    size_t parent = kNone;  // the paragraph open around it, by opening order
  };
  Markup markup;
  std::vector<Opened> opened;
  std::vector<size_t> open;   // opening orders of the paragraphs not yet closed
  std::vector<bool> fields;   // per complex field not yet ended: still in its instruction
  size_t instruction_depth = 0;
  size_t math_depth = 0;
  size_t piece = 0;
  // A text element's start tag waits for its end tag as the very next tag.
  size_t text_open = kNone;
  size_t text_begin = 0;
  TextKind text_kind = TextKind::kShown;
  Role text_role = Role::kNone;
  // The first "{" at or after the last paragraph start looked at, or kNone.
  size_t brace = first_brace(part, 0);
  size_t pos = 0;
  while (true) {
    if (pass_braceless && open.empty()) {
      pos = next_tag_outside_paragraphs(part, pos);
      if (pos == std::string_view::npos) break;
      text_open = kNone;  // no text is taken outside paragraphs
    }
    std::optional<XmlTag> tag = peek_tag(part, pos);
    if (!tag) break;
    const Role role = tag->kind == TagKind::kOther ? Role::kNone : role_of(tag->name);
    // Most tags matter by their names alone and are passed over from
    // there; the rest are read on to their ends: a paragraph's end tag, and
    // the start tags whose kind, end or attributes are used.
    const bool end_tag = tag->kind == TagKind::kEnd;
    if (end_tag ? role == Role::kParagraph : role != Role::kNone && role != Role::kMark) finish_tag(part, *tag);
    if (tag->end == std::string_view::npos) break;
    pos = tag->end;
    const size_t waiting = text_open;
    text_open = kNone;
    if (tag->kind == TagKind::kOther) continue;
    if (end_tag) {
      if (waiting != kNone && role == text_role) {
        markup.texts.push_back({waiting, text_begin, tag->start, piece, text_kind});
      } else if (role == Role::kParagraph) {
        if (open.empty()) continue;
        opened[open.back()].end = tag->end;
        open.pop_back();
        ++piece;
      } else if (role == Role::kFldSimple) {
        ++piece;
      } else if (role == Role::kMath) {
        if (math_depth > 0) --math_depth;
        ++piece;
      }
      continue;
    }
    const bool start = tag->kind == TagKind::kStart;
    switch (role) {
      case Role::kNone:
        break;
      case Role::kMath:
        if (start) ++math_depth;
        ++piece;
        break;
      case Role::kMathText:
      case Role::kText:
      case Role::kInstrText:
        if (!start) break;
        text_open = tag->start;
        text_begin = tag->end;
        text_role = role;
        text_kind = role == Role::kMathText                                        ? TextKind::kMath
                    : role == Role::kInstrText || instruction_depth > 0 ? TextKind::kInstruction
                    : math_depth > 0                                    ? TextKind::kMath
                                                                        : TextKind::kShown;
        break;
      case Role::kParagraph:
        if (start && pass_braceless && open.empty()) {
          if (brace != kNone && brace < tag->start) brace = first_brace(part, tag->start);
          if (const size_t end = passable_paragraph_end(part, tag->start, brace); end != kNone) {
            markup.passed_paragraphs = true;
            pos = end;
            ++piece;
            break;
          }
        }
        if (start) {
          opened.push_back({tag->start, kNone, open.empty() ? kNone : open.back()});
          open.push_back(opened.size() - 1);
        }
        ++piece;
        break;
      case Role::kFldChar: {
        const auto [b, e] = attribute_value(part, tag->start, tag->end, "w:fldCharType=");
        const std::string_view type = b == kNone ? std::string_view() : part.substr(b, e - b);
        if (type == "begin") {
          fields.push_back(true);
          ++instruction_depth;
        } else if (type == "separate" && !fields.empty() && fields.back()) {
          fields.back() = false;
          --instruction_depth;
        } else if (type == "end" && !fields.empty()) {
          if (fields.back()) --instruction_depth;
          fields.pop_back();
        }
        ++piece;
        break;
      }
      case Role::kFldSimple: {
        const auto [b, e] = attribute_value(part, tag->start, tag->end, "w:instr=");
        if (b != kNone) markup.texts.push_back({kNone, b, e, piece, TextKind::kInstruction});
        ++piece;
        break;
      }
      case Role::kMark:
        ++piece;
        break;
    }
  }
  std::vector<size_t> index(opened.size(), kNone);  // opening order -> place in `paragraphs`
  for (size_t k = 0; k < opened.size(); ++k) {
    if (opened[k].end == kNone) continue;
    index[k] = markup.paragraphs.size();
    markup.paragraphs.push_back({opened[k].begin, opened[k].end, {}});
    if (opened[k].parent != kNone && index[opened[k].parent] != kNone) {
      markup.paragraphs[index[opened[k].parent]].children.push_back(index[k]);
    }
  }
  return markup;
}

// Appends the texts that lie wholly inside [begin, end).
void texts_between(const Markup& markup, size_t begin, size_t end, std::vector<const TextRange*>& out) {
  auto it = std::lower_bound(markup.texts.begin(), markup.texts.end(), begin,
                             [](const TextRange& t, size_t offset) { return t.begin < offset; });
  for (; it != markup.texts.end() && it->end <= end; ++it) {
    if (it->open == kNone || it->open >= begin) out.push_back(&*it);
  }
}

// The own texts of paragraph `i`: those outside the paragraphs it holds.
void own_texts(const Markup& markup, size_t i, std::vector<const TextRange*>& out) {
  const Paragraph& p = markup.paragraphs[i];
  size_t from = p.begin;
  for (size_t child : p.children) {
    texts_between(markup, from, markup.paragraphs[child].begin, out);
    from = markup.paragraphs[child].end;
  }
  texts_between(markup, from, p.end, out);
}

// Why a placeholder stays as written.
enum class Left { kAcrossMark, kInstruction, kMath };

std::string left_warning(std::string_view key, Left why) {
  const std::string lead = "Поле «" + std::string(key) + "» не заполнено: ";
  switch (why) {
    case Left::kAcrossMark: return lead + "плейсхолдер разделён табуляцией, разрывом или другим элементом.";
    case Left::kInstruction: return lead + "плейсхолдер стоит в коде поля Word.";
    case Left::kMath: return lead + "плейсхолдер стоит в формуле.";
  }
  return lead;
}

// A placeholder of a paragraph.
struct Found {
  size_t begin;  // in the paragraph's joined text when filled, else in the part
  size_t end;
  std::string key;
  bool filled;  // false: it stays and is warned of
  Left why = Left::kAcrossMark;
};

// The placeholders of one paragraph, in the order of their places.
class ParagraphPlaceholders {
 public:
  // Reads paragraph `i` of `part`: its shown texts joined, and every
  // placeholder, the ones to fill (wholly within one piece) and the ones
  // that stay.
  void read(std::string_view part, const Markup& markup, size_t i) {
    texts_.clear();
    shown_.clear();
    starts_.clear();
    joined_.clear();
    found_.clear();
    own_texts(markup, i, texts_);
    for (const TextRange* t : texts_) {
      const std::string_view text = part.substr(t->begin, t->end - t->begin);
      if (t->kind == TextKind::kShown) {
        shown_.push_back(t);
        starts_.push_back(joined_.size());
        joined_.append(text);
        continue;
      }
      const Left why = t->kind == TextKind::kMath ? Left::kMath : Left::kInstruction;
      size_t from = 0;
      while (const std::optional<PlaceholderMatch> m = find_placeholder(text, from)) {
        found_.push_back({t->begin + m->begin, t->begin + m->end, placeholder_key(m->raw_key), false, why});
        from = m->end;
      }
    }
    const size_t left = found_.size();
    size_t from = 0;
    while (const std::optional<PlaceholderMatch> m = find_placeholder(joined_, from)) {
      const bool one_piece = shown_[element_at(m->begin)]->piece == shown_[element_at(m->end - 1)]->piece;
      found_.push_back({m->begin, m->end, placeholder_key(m->raw_key), one_piece});
      from = m->end;
    }
    // Placeholders are reported in the order of their places in the part.
    if (left > 0 && left < found_.size()) {
      std::stable_sort(found_.begin(), found_.end(), [&](const Found& a, const Found& b) {
        return part_offset(a) < part_offset(b);
      });
    }
  }

  bool has_text() const { return !joined_.empty(); }
  const std::vector<Found>& found() const { return found_; }
  const std::string& joined() const { return joined_; }
  const std::vector<const TextRange*>& shown() const { return shown_; }
  const std::vector<size_t>& starts() const { return starts_; }

  // The shown text that holds byte `offset` of the joined text.
  size_t element_at(size_t offset) const {
    return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
  }

 private:
  size_t part_offset(const Found& f) const {
    if (!f.filled && f.why != Left::kAcrossMark) return f.begin;
    const size_t k = element_at(f.begin);
    return shown_[k]->begin + (f.begin - starts_[k]);
  }

  std::vector<const TextRange*> texts_;
  std::vector<const TextRange*> shown_;
  std::vector<size_t> starts_;  // per shown text, where it begins in joined_
  std::string joined_;
  std::vector<Found> found_;
};

// One replaced range of the part and its new content.
struct Edit {
  size_t begin;
  size_t end;
  std::string text;
};

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The start tag [open, text) of a text element made to keep the spaces at
// the edges of its text: xml:space="preserve" set or added.
std::string preserving_tag(std::string_view part, size_t open, size_t text) {
  std::string tag(part.substr(open, text - open));
  const auto [b, e] = attribute_value(part, open, text, kSpaceAttr);
  if (b != kNone) {
    tag.replace(b - open, e - b, "preserve");
  } else {
    tag.insert(tag.size() - 1, " xml:space=\"preserve\"");
  }
  return tag;
}

// Whether a text element needs xml:space="preserve" for `text`, its new
// content: the text up to the first inserted mark (after which the value's
// own elements already keep their spaces) begins or ends with white space.
bool needs_preserve(std::string_view text) {
  const std::string_view first = text.substr(0, text.find(kTextClose));
  return !first.empty() && (is_xml_space(first.front()) || is_xml_space(first.back()));
}

bool preserves(std::string_view part, size_t open, size_t text) {
  const auto [b, e] = attribute_value(part, open, text, kSpaceAttr);
  return b != kNone && part.substr(b, e - b) == "preserve";
}

// A placeholder to fill: its place in the paragraph's joined text and the
// markup of its value.
struct Hit {
  size_t begin;
  size_t end;
  std::string value;
};

// The edit of shown text `k` of the paragraph, filled with the hits from
// `h` on that overlap it; nothing when its text stays.
std::optional<Edit> fill_element(std::string_view part, const ParagraphPlaceholders& p, size_t k,
                                 const std::vector<Hit>& hits, size_t h) {
  const std::string& joined = p.joined();
  const size_t s = p.starts()[k];
  const size_t e = k + 1 < p.starts().size() ? p.starts()[k + 1] : joined.size();
  const std::string_view old(joined.data() + s, e - s);
  size_t size = old.size();  // at most: the old text and the values written into it
  for (size_t j = h; j < hits.size() && hits[j].begin < e; ++j) {
    if (hits[j].begin >= s) size += hits[j].value.size();
  }
  std::string text;
  text.reserve(size);
  size_t cur = s;
  for (size_t j = h; j < hits.size() && hits[j].begin < e; ++j) {
    if (hits[j].begin >= s) {
      text.append(joined, cur, hits[j].begin - cur);
      text += hits[j].value;
    }
    cur = std::min(hits[j].end, e);
  }
  text.append(joined, cur, e - cur);
  if (text == old) return std::nullopt;
  const TextRange& t = *p.shown()[k];
  if (preserves(part, t.open, t.begin)) return Edit{t.begin, t.end, std::move(text)};
  // Without xml:space="preserve" the white space at the edges of the old
  // text was never shown. Where it still stands at an edge it stays unseen:
  // it is dropped only when the new text needs the attribute for white
  // space of its own, or (at the end) when a value's marks put it into an
  // element that keeps its spaces.
  auto touched = [&](size_t from, size_t to) {
    for (size_t j = h; j < hits.size() && hits[j].begin < e; ++j) {
      if (hits[j].begin < to && hits[j].end > from) return true;
    }
    return false;
  };
  size_t lead = 0;
  while (lead < old.size() && is_xml_space(old[lead])) ++lead;
  size_t trail = 0;
  while (lead < old.size() && is_xml_space(old[old.size() - 1 - trail])) ++trail;
  const bool lead_unseen = lead > 0 && !touched(s, s + lead);
  const bool trail_unseen = trail > 0 && !touched(e - trail, e);
  std::string_view core(text);
  if (lead_unseen) core.remove_prefix(lead);
  if (trail_unseen) core.remove_suffix(trail);
  if (needs_preserve(core)) return Edit{t.open, t.end, preserving_tag(part, t.open, t.begin) + std::string(core)};
  if (trail_unseen && core.find(kTextClose) != std::string_view::npos) text.erase(text.size() - trail);
  return Edit{t.begin, t.end, std::move(text)};
}

// The edits that fill the placeholders of one paragraph in place: each value
// is written into the text element that holds its placeholder's first
// character, where that character stood, and the placeholder's characters
// are removed from every text element they lie in; all other characters
// stay in their own elements.
void fill_paragraph(std::string_view part, const ParagraphPlaceholders& p, const ValueMap& context,
                    std::vector<Edit>& edits, std::vector<std::string>& warnings) {
  std::vector<Hit> hits;
  for (const Found& f : p.found()) {
    if (!f.filled) {
      warnings.push_back(left_warning(f.key, f.why));
      continue;
    }
    Hit hit{f.begin, f.end, {}};
    if (auto it = context.find(f.key); it != context.end()) {
      append_value(hit.value, it->second, ValueForm::kRunText);
    } else if (!f.key.empty()) {
      warnings.push_back(missing_value_warning(f.key));
    }
    // A value written as its own placeholder changes nothing.
    if (std::string_view(p.joined()).substr(f.begin, f.end - f.begin) == hit.value) continue;
    hits.push_back(std::move(hit));
  }
  size_t h = 0;
  for (size_t k = 0; k < p.shown().size() && h < hits.size(); ++k) {
    const size_t s = p.starts()[k];
    const size_t e = k + 1 < p.starts().size() ? p.starts()[k + 1] : p.joined().size();
    while (h < hits.size() && hits[h].end <= s) ++h;
    if (h == hits.size() || hits[h].begin >= e || s == e) continue;
    if (std::optional<Edit> edit = fill_element(part, p, k, hits, h)) edits.push_back(std::move(*edit));
  }
}

}  // namespace

RenderedText fill_part(std::string_view part, const ValueMap& context) {
  const Markup markup = scan_markup(part, true);
  if (markup.paragraphs.empty() && !markup.passed_paragraphs) return render_text(part, context);

  RenderedText out;
  std::vector<Edit> edits;
  ParagraphPlaceholders paragraph;
  // A paragraph without a "{" anywhere in its markup holds no placeholder
  // and is passed over. Paragraphs come in the order of their starts, so
  // the search for the next "{" only ever goes on forward.
  size_t brace = first_brace(part, 0);
  for (size_t i = 0; i < markup.paragraphs.size(); ++i) {
    const Paragraph& p = markup.paragraphs[i];
    if (brace != kNone && brace < p.begin) brace = first_brace(part, p.begin);
    if (brace == kNone) break;
    if (brace >= p.end) continue;
    paragraph.read(part, markup, i);
    fill_paragraph(part, paragraph, context, edits, out.warnings);
  }
  if (edits.empty()) {
    out.text.assign(part);
    return out;
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  // Sized once: the part less the replaced texts plus the filled ones.
  size_t size = part.size();
  for (const Edit& e : edits) size += e.text.size() - (e.end - e.begin);
  out.text.reserve(size);
  size_t copied = 0;
  for (const Edit& e : edits) {
    out.text.append(part.substr(copied, e.begin - copied));
    out.text.append(e.text);
    copied = e.end;
  }
  out.text.append(part.substr(copied));
  return out;
}

PartKeys placeholder_keys(std::string_view part) {
  PartKeys out;
  const Markup markup = scan_markup(part, false);
  ParagraphPlaceholders paragraph;
  for (size_t i = 0; i < markup.paragraphs.size(); ++i) {
    paragraph.read(part, markup, i);
    if (paragraph.has_text()) out.paragraph_text = true;
    for (const Found& f : paragraph.found()) {
      if (f.filled) out.keys.push_back(f.key);
    }
  }
  return out;
}

}  // namespace docx
