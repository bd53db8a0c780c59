#include "generation/docx/fill_part.h"

#include <algorithm>
#include <vector>

namespace docx {
namespace {

constexpr std::string_view kParagraphClose = "</w:p>";
constexpr std::string_view kTextOpen = "<w:t";
constexpr std::string_view kTextClose = "</w:t>";
constexpr std::string_view kFieldTypeAttr = "w:fldCharType=";
constexpr std::string_view kSimpleFieldClose = "</w:fldSimple>";
constexpr size_t kNone = static_cast<size_t>(-1);

// A byte that can continue an XML name: ASCII letters, digits and "_", and
// every byte of a non-ASCII character (letters of other scripts).
bool is_word_byte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
         u == '_';
}

// The ">" that ends the tag at a given offset. Tags are asked for in
// increasing order, so one search that found a ">" (or found none) answers
// every tag that starts before it: the walk reads the part once, however
// many tag starts share one distant ">".
class TagEnds {
 public:
  explicit TagEnds(std::string_view text) : text_(text) {}

  // The offset of the first ">" at or after `from`, or npos.
  size_t next(size_t from) {
    if (searched_ == kNone || from < searched_ || (gt_ != std::string_view::npos && from > gt_)) {
      searched_ = from;
      gt_ = text_.find('>', from);
    }
    return gt_;
  }

 private:
  std::string_view text_;
  size_t searched_ = kNone;  // where the last search began
  size_t gt_ = std::string_view::npos;
};

// When a start tag of `name` (followed by a non-word byte) begins at `pos`,
// returns the offset just past its ">"; kNone otherwise. `self_closing` tells
// whether the tag ends in "/>".
size_t start_tag_end(std::string_view text, size_t pos, std::string_view name, TagEnds& ends,
                     bool& self_closing) {
  const size_t after = pos + name.size();
  if (text.compare(pos, name.size(), name) != 0 || after >= text.size() || is_word_byte(text[after])) {
    return kNone;
  }
  const size_t gt = ends.next(after);
  if (gt == std::string_view::npos) return kNone;
  self_closing = text[gt - 1] == '/';
  return gt + 1;
}

// The elements of a run that show something other than text: tabs, breaks,
// drawings and objects, symbols, note marks, field characters and the like.
// Text never moves across one of them.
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
    case 10: return name == "monthShort" || name == "endnoteRef";
    case 11: return name == "contentPart" || name == "footnoteRef";
    case 13: return name == "noBreakHyphen" || name == "annotationRef";
    case 16: return name == "endnoteReference";
    case 17: return name == "footnoteReference";
    case 21: return name == "continuationSeparator";
    default: return false;
  }
}

struct Paragraph {
  size_t begin;                  // the "<" of its start tag
  size_t end;                    // just past its "</w:p>"
  std::vector<size_t> children;  // the paragraphs right inside it, in order
};

// A byte range of the part.
struct Span {
  size_t begin;
  size_t end;
};

// What the filler needs to know of a part's markup.
struct Markup {
  // The complete paragraphs, ordered by their start tags, each with the
  // complete paragraphs it holds directly.
  std::vector<Paragraph> paragraphs;
  // The Word fields, outermost only, ordered and disjoint: a complex field
  // from its "begin" field character to its matching "end" (nesting
  // counted), a simple field from its start tag to its matching end tag. A
  // field that is never closed is left out.
  std::vector<Span> fields;
  // The start offsets of the marks (is_mark), in order.
  std::vector<size_t> marks;
};

// The value of the fldCharType attribute of the tag [pos, tag_end), or empty.
std::string_view field_char_type(std::string_view part, size_t pos, size_t tag_end) {
  const std::string_view tag = part.substr(pos, tag_end - pos);
  const size_t attr = tag.find(kFieldTypeAttr);
  if (attr == std::string_view::npos || attr + kFieldTypeAttr.size() >= tag.size()) return {};
  const size_t open = attr + kFieldTypeAttr.size();
  const size_t close = tag.find(tag[open], open + 1);
  if (close == std::string_view::npos) return {};
  return tag.substr(open + 1, close - open - 1);
}

// Outermost spans of `found`, ordered: overlapping spans are merged.
std::vector<Span> outermost(std::vector<Span> found) {
  if (found.empty()) return found;
  std::sort(found.begin(), found.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::vector<Span> merged = {found[0]};
  for (size_t k = 1; k < found.size(); ++k) {
    if (found[k].begin < merged.back().end) {
      merged.back().end = std::max(merged.back().end, found[k].end);
    } else {
      merged.push_back(found[k]);
    }
  }
  return merged;
}

// One forward walk over the tags of `part`. A tag whose end was read is
// passed whole, so nothing is read twice. A paragraph that is never closed
// can only enclose others (an end tag closes the innermost open one), so it
// is left out without changing who holds whom.
Markup scan_markup(std::string_view part) {
  struct Opened {
    size_t begin;
    size_t end = kNone;
    size_t parent = kNone;  // the paragraph open around it, by opening order
  };
  Markup markup;
  std::vector<Opened> opened;
  std::vector<size_t> open;          // opening orders of the paragraphs not yet closed
  std::vector<size_t> complex_open;  // "begin" offsets of the complex fields not yet ended
  std::vector<size_t> simple_open;   // start offsets of the simple fields not yet closed
  std::vector<Span> fields;
  TagEnds ends(part);
  const size_t size = part.size();
  for (size_t pos = part.find('<'); pos != std::string_view::npos; pos = part.find('<', pos + 1)) {
    if (pos + 3 >= size) break;
    if (part[pos + 1] == '/') {
      if (part.compare(pos, kParagraphClose.size(), kParagraphClose) == 0) {
        if (open.empty()) continue;
        opened[open.back()].end = pos + kParagraphClose.size();
        open.pop_back();
        pos += kParagraphClose.size() - 1;
      } else if (part.compare(pos, kSimpleFieldClose.size(), kSimpleFieldClose) == 0) {
        // The innermost open field is the one this end tag closes.
        if (!simple_open.empty()) {
          fields.push_back({simple_open.back(), pos + kSimpleFieldClose.size()});
          simple_open.pop_back();
        }
        pos += kSimpleFieldClose.size() - 1;
      }
      continue;
    }
    if (part[pos + 1] != 'w' || part[pos + 2] != ':') continue;
    size_t name_end = pos + 3;
    while (name_end < size && is_word_byte(part[name_end])) ++name_end;
    if (name_end >= size) break;
    const std::string_view name = part.substr(pos + 3, name_end - pos - 3);
    if (is_mark(name)) markup.marks.push_back(pos);
    if (name != "p" && name != "fldChar" && name != "fldSimple") continue;
    const size_t gt = ends.next(name_end);
    if (gt == std::string_view::npos) continue;
    const size_t tag_end = gt + 1;
    const bool self_closing = part[gt - 1] == '/';
    if (name == "p") {
      if (!self_closing) {
        opened.push_back({pos, kNone, open.empty() ? kNone : open.back()});
        open.push_back(opened.size() - 1);
      }
    } else if (name == "fldChar") {
      const std::string_view type = field_char_type(part, pos, tag_end);
      if (type == "begin") {
        complex_open.push_back(pos);
      } else if (type == "end" && !complex_open.empty()) {
        fields.push_back({complex_open.back(), tag_end});
        complex_open.pop_back();
      }
    } else if (!self_closing) {
      simple_open.push_back(pos);
    }
    pos = tag_end - 1;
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
  markup.fields = outermost(std::move(fields));
  return markup;
}

// How many of the ordered offsets or spans start before `offset`.
size_t count_before(const std::vector<size_t>& offsets, size_t offset) {
  return static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
}
size_t count_before(const std::vector<Span>& spans, size_t offset) {
  return static_cast<size_t>(
      std::upper_bound(spans.begin(), spans.end(), offset,
                       [](size_t o, const Span& f) { return o < f.begin; }) -
      spans.begin());
}

// The text of one text element: where it lies in the part, and how many
// fields and marks start before it (so two elements with one between them
// differ).
struct TextRange {
  size_t begin;
  size_t end;
  size_t piece;
};

// Appends the text elements that lie wholly inside [begin, end) of `part`
// and outside every field: a field's shown result is Word's to recompute
// and stays where it is.
void find_text_elements(std::string_view part, size_t begin, size_t end, const Markup& markup,
                        std::vector<TextRange>& out) {
  const std::string_view segment = part.substr(0, end);
  // Any ">" searched for from inside the range lies in it or in the tag
  // that ends it, so the searches of all ranges together read the part once.
  TagEnds ends(segment);
  for (size_t pos = segment.find(kTextOpen, begin); pos != std::string_view::npos;
       pos = segment.find(kTextOpen, pos + 1)) {
    bool self_closing = false;
    const size_t tag_end = start_tag_end(segment, pos, kTextOpen, ends, self_closing);
    if (tag_end == kNone) continue;
    if (self_closing) {
      pos = tag_end - 1;
      continue;
    }
    const size_t close = segment.find(kTextClose, tag_end);
    if (close == std::string_view::npos) return;  // no later element can close either
    pos = close + kTextClose.size() - 1;
    const size_t fields = count_before(markup.fields, tag_end);
    if (fields > 0 && tag_end < markup.fields[fields - 1].end) continue;
    out.push_back({tag_end, close, fields + count_before(markup.marks, tag_end)});
  }
}

// The own text elements of paragraph `i`: those outside the paragraphs it
// holds.
void own_text_elements(std::string_view part, const Markup& markup, size_t i, std::vector<TextRange>& out) {
  const Paragraph& p = markup.paragraphs[i];
  size_t from = p.begin;
  for (size_t child : p.children) {
    find_text_elements(part, from, markup.paragraphs[child].begin, markup, out);
    from = markup.paragraphs[child].end;
  }
  find_text_elements(part, from, p.end, markup, out);
}

// One replaced text: the range of an element's text and its new content
// (an index into the filled texts, or kNone for empty).
struct Edit {
  size_t begin;
  size_t end;
  size_t filled;
};

}  // namespace

RenderedText fill_part(std::string_view part, const ValueMap& context) {
  const Markup markup = scan_markup(part);
  if (markup.paragraphs.empty()) return render_text(part, context);

  RenderedText out;
  std::vector<std::string> filled_texts;
  std::vector<Edit> edits;
  std::vector<TextRange> elements;
  std::string joined;
  for (size_t i = 0; i < markup.paragraphs.size(); ++i) {
    elements.clear();
    own_text_elements(part, markup, i, elements);
    // The text between two fields or marks is filled piece by piece, so no
    // text moves across them; a paragraph without any is one piece.
    for (size_t first = 0, last = 0; first < elements.size(); first = last) {
      joined.clear();
      for (last = first; last < elements.size() && elements[last].piece == elements[first].piece; ++last) {
        joined.append(part.substr(elements[last].begin, elements[last].end - elements[last].begin));
      }
      // Without "{{" the text holds no placeholder and stays as it is.
      if (joined.find("{{") == std::string::npos) continue;
      RenderedText filled = render_text(joined, context, ValueForm::kRunText);
      for (std::string& w : filled.warnings) out.warnings.push_back(std::move(w));
      if (filled.text == joined) continue;
      edits.push_back({elements[first].begin, elements[first].end, filled_texts.size()});
      filled_texts.push_back(std::move(filled.text));
      for (size_t k = first + 1; k < last; ++k) edits.push_back({elements[k].begin, elements[k].end, kNone});
    }
  }
  if (edits.empty()) {
    out.text.assign(part);
    return out;
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  // Sized once: the part less the replaced texts plus the filled ones.
  size_t size = part.size();
  for (const Edit& e : edits) size += (e.filled != kNone ? filled_texts[e.filled].size() : 0) - (e.end - e.begin);
  out.text.reserve(size);
  size_t copied = 0;
  for (const Edit& e : edits) {
    out.text.append(part.substr(copied, e.begin - copied));
    if (e.filled != kNone) out.text.append(filled_texts[e.filled]);
    copied = e.end;
  }
  out.text.append(part.substr(copied));
  return out;
}

}  // namespace docx
