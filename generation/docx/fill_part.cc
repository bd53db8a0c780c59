#include "generation/docx/fill_part.h"

#include <algorithm>
#include <vector>

namespace docx {
namespace {

constexpr std::string_view kParagraphOpen = "<w:p";
constexpr std::string_view kParagraphClose = "</w:p>";
constexpr std::string_view kTextOpen = "<w:t";
constexpr std::string_view kTextClose = "</w:t>";
constexpr std::string_view kFieldCharOpen = "<w:fldChar";
constexpr std::string_view kFieldTypeAttr = "w:fldCharType=";
constexpr std::string_view kSimpleFieldOpen = "<w:fldSimple";
constexpr std::string_view kSimpleFieldClose = "</w:fldSimple>";
constexpr size_t kNone = static_cast<size_t>(-1);

// A byte that can continue an XML name: ASCII letters, digits and "_", and
// every byte of a non-ASCII character (letters of other scripts).
bool is_word_byte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
         u == '_';
}

// When a start tag of `name` (followed by a non-word byte) begins at `pos`,
// returns the offset just past its ">"; kNone otherwise. `self_closing` tells
// whether the tag ends in "/>".
size_t start_tag_end(std::string_view text, size_t pos, std::string_view name, bool& self_closing) {
  const size_t after = pos + name.size();
  if (text.compare(pos, name.size(), name) != 0 || after >= text.size() || is_word_byte(text[after])) {
    return kNone;
  }
  const size_t gt = text.find('>', after);
  if (gt == std::string_view::npos) return kNone;
  self_closing = text[gt - 1] == '/';
  return gt + 1;
}

struct Paragraph {
  size_t begin;                  // the "<" of its start tag
  size_t end;                    // just past its "</w:p>"
  std::vector<size_t> children;  // the paragraphs right inside it, in order
};

// The complete paragraphs of `part`, ordered by their start tags, each with
// the complete paragraphs it holds directly. A paragraph that is never
// closed can only enclose others (an end tag closes the innermost open
// one), so it is left out without changing who holds whom.
std::vector<Paragraph> find_paragraphs(std::string_view part) {
  struct Opened {
    size_t begin;
    size_t end = kNone;
    size_t parent = kNone;  // the paragraph open around it, by opening order
  };
  std::vector<Opened> opened;
  std::vector<size_t> open;  // opening orders of the paragraphs not yet closed
  for (size_t pos = part.find('<'); pos != std::string_view::npos; pos = part.find('<', pos + 1)) {
    if (part.compare(pos, kParagraphClose.size(), kParagraphClose) == 0) {
      if (open.empty()) continue;
      opened[open.back()].end = pos + kParagraphClose.size();
      open.pop_back();
      pos += kParagraphClose.size() - 1;
      continue;
    }
    bool self_closing = false;
    const size_t tag_end = start_tag_end(part, pos, kParagraphOpen, self_closing);
    if (tag_end == kNone) continue;
    if (!self_closing) {
      opened.push_back({pos, kNone, open.empty() ? kNone : open.back()});
      open.push_back(opened.size() - 1);
    }
    pos = tag_end - 1;
  }
  std::vector<Paragraph> found;
  std::vector<size_t> index(opened.size(), kNone);  // opening order -> place in `found`
  for (size_t k = 0; k < opened.size(); ++k) {
    if (opened[k].end == kNone) continue;
    index[k] = found.size();
    found.push_back({opened[k].begin, opened[k].end, {}});
    if (opened[k].parent != kNone && index[opened[k].parent] != kNone) {
      found[index[opened[k].parent]].children.push_back(index[k]);
    }
  }
  return found;
}

// A byte range of the part.
struct Span {
  size_t begin;
  size_t end;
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

// The Word fields of `part`, outermost only, ordered and disjoint: a complex
// field from its "begin" field character to its matching "end" (nesting
// counted), a simple field from its start tag to its matching end tag. A
// field that is never closed is left out.
std::vector<Span> find_fields(std::string_view part) {
  std::vector<Span> found;
  std::vector<size_t> complex_open;  // "begin" offsets of the complex fields not yet ended
  std::vector<size_t> simple_open;   // start offsets of the simple fields not yet closed
  for (size_t pos = part.find("<w:fld"); pos != std::string_view::npos; pos = part.find("<w:fld", pos + 1)) {
    bool self_closing = false;
    if (size_t tag_end = start_tag_end(part, pos, kFieldCharOpen, self_closing); tag_end != kNone) {
      const std::string_view type = field_char_type(part, pos, tag_end);
      if (type == "begin") {
        complex_open.push_back(pos);
      } else if (type == "end" && !complex_open.empty()) {
        found.push_back({complex_open.back(), tag_end});
        complex_open.pop_back();
      }
    } else if (size_t simple_end = start_tag_end(part, pos, kSimpleFieldOpen, self_closing); simple_end != kNone) {
      if (!self_closing) simple_open.push_back(pos);
    }
  }
  for (size_t pos = part.find(kSimpleFieldClose); pos != std::string_view::npos;
       pos = part.find(kSimpleFieldClose, pos + 1)) {
    // The innermost open field that starts before this end tag is the one it closes.
    auto it = std::lower_bound(simple_open.begin(), simple_open.end(), pos);
    if (it == simple_open.begin()) continue;
    --it;
    found.push_back({*it, pos + kSimpleFieldClose.size()});
    simple_open.erase(it);
  }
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

// The text of one text element: where it lies in the part, and how many
// fields start before it (so two elements with a field between them differ).
struct TextRange {
  size_t begin;
  size_t end;
  size_t fields_before;
};

// Appends the text elements that lie wholly inside [begin, end) of `part`
// and outside every field of `fields`: a field's shown result is Word's to
// recompute and stays where it is.
void find_text_elements(std::string_view part, size_t begin, size_t end, const std::vector<Span>& fields,
                        std::vector<TextRange>& out) {
  const std::string_view segment = part.substr(0, end);
  for (size_t pos = segment.find(kTextOpen, begin); pos != std::string_view::npos;
       pos = segment.find(kTextOpen, pos + 1)) {
    bool self_closing = false;
    const size_t tag_end = start_tag_end(segment, pos, kTextOpen, self_closing);
    if (tag_end == kNone || self_closing) continue;
    const size_t close = segment.find(kTextClose, tag_end);
    if (close == std::string_view::npos) return;  // no later element can close either
    pos = close + kTextClose.size() - 1;
    const size_t before = static_cast<size_t>(
        std::upper_bound(fields.begin(), fields.end(), tag_end,
                         [](size_t offset, const Span& f) { return offset < f.begin; }) -
        fields.begin());
    if (before > 0 && tag_end < fields[before - 1].end) continue;
    out.push_back({tag_end, close, before});
  }
}

// The own text elements of paragraph `i`: those outside the paragraphs it
// holds.
void own_text_elements(std::string_view part, const std::vector<Paragraph>& paragraphs, size_t i,
                       const std::vector<Span>& fields, std::vector<TextRange>& out) {
  const Paragraph& p = paragraphs[i];
  size_t from = p.begin;
  for (size_t child : p.children) {
    find_text_elements(part, from, paragraphs[child].begin, fields, out);
    from = paragraphs[child].end;
  }
  find_text_elements(part, from, p.end, fields, out);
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
  const std::vector<Paragraph> paragraphs = find_paragraphs(part);
  if (paragraphs.empty()) return render_text(part, context);
  const std::vector<Span> fields = find_fields(part);

  RenderedText out;
  std::vector<std::string> filled_texts;
  std::vector<Edit> edits;
  std::vector<TextRange> elements;
  std::string joined;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    elements.clear();
    own_text_elements(part, paragraphs, i, fields, elements);
    // The text around a field is filled piece by piece, so no text moves
    // across the field; a paragraph without fields is one piece.
    for (size_t first = 0, last = 0; first < elements.size(); first = last) {
      joined.clear();
      for (last = first; last < elements.size() && elements[last].fields_before == elements[first].fields_before;
           ++last) {
        joined.append(part.substr(elements[last].begin, elements[last].end - elements[last].begin));
      }
      // Without "{{" the text holds no placeholder and stays as it is.
      if (joined.find("{{") == std::string::npos) continue;
      RenderedText filled = render_text(joined, context);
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
  out.text.reserve(part.size());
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
