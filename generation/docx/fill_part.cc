#include "generation/docx/fill_part.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace docx {
namespace {

constexpr std::string_view kParagraphOpen = "<w:p";
constexpr std::string_view kParagraphClose = "</w:p>";
constexpr std::string_view kTextOpen = "<w:t";
constexpr std::string_view kTextClose = "</w:t>";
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
  size_t begin;    // the "<" of its start tag
  size_t end;      // just past its "</w:p>"
  uint32_t depth;  // 0 for a paragraph inside no other
};

// The complete paragraphs of `part`, ordered by their start tags.
std::vector<Paragraph> find_paragraphs(std::string_view part) {
  std::vector<Paragraph> found;
  std::vector<size_t> open;  // start offsets of the paragraphs not yet closed
  for (size_t pos = part.find('<'); pos != std::string_view::npos; pos = part.find('<', pos + 1)) {
    if (part.compare(pos, kParagraphClose.size(), kParagraphClose) == 0) {
      if (open.empty()) continue;
      found.push_back({open.back(), pos + kParagraphClose.size(), static_cast<uint32_t>(open.size() - 1)});
      open.pop_back();
      pos += kParagraphClose.size() - 1;
      continue;
    }
    bool self_closing = false;
    const size_t tag_end = start_tag_end(part, pos, kParagraphOpen, self_closing);
    if (tag_end == kNone) continue;
    if (!self_closing) open.push_back(pos);
    pos = tag_end - 1;
  }
  std::sort(found.begin(), found.end(),
            [](const Paragraph& a, const Paragraph& b) { return a.begin < b.begin; });
  return found;
}

// The text of one text element: where it lies in the part.
struct TextRange {
  size_t begin;
  size_t end;
};

// Appends the text elements that lie wholly inside [begin, end) of `part`.
void find_text_elements(std::string_view part, size_t begin, size_t end, std::vector<TextRange>& out) {
  const std::string_view segment = part.substr(0, end);
  for (size_t pos = segment.find(kTextOpen, begin); pos != std::string_view::npos;
       pos = segment.find(kTextOpen, pos + 1)) {
    bool self_closing = false;
    const size_t tag_end = start_tag_end(segment, pos, kTextOpen, self_closing);
    if (tag_end == kNone || self_closing) continue;
    const size_t close = segment.find(kTextClose, tag_end);
    if (close == std::string_view::npos) return;  // no later element can close either
    out.push_back({tag_end, close});
    pos = close + kTextClose.size() - 1;
  }
}

// The own text elements of paragraph `i`: those outside the paragraphs it
// holds. `paragraphs` is ordered by start tag, so its nested ones follow it.
void own_text_elements(std::string_view part, const std::vector<Paragraph>& paragraphs, size_t i,
                       std::vector<TextRange>& out) {
  const Paragraph& p = paragraphs[i];
  size_t from = p.begin;
  for (size_t j = i + 1; j < paragraphs.size() && paragraphs[j].begin < p.end; ++j) {
    if (paragraphs[j].depth != p.depth + 1) continue;
    find_text_elements(part, from, paragraphs[j].begin, out);
    from = paragraphs[j].end;
  }
  find_text_elements(part, from, p.end, out);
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

  RenderedText out;
  std::vector<std::string> filled_texts;
  std::vector<Edit> edits;
  std::vector<TextRange> elements;
  std::string joined;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    elements.clear();
    own_text_elements(part, paragraphs, i, elements);
    joined.clear();
    for (const TextRange& e : elements) joined.append(part.substr(e.begin, e.end - e.begin));
    // Without "{{" the text holds no placeholder and stays as it is.
    if (joined.find("{{") == std::string::npos) continue;
    RenderedText filled = render_text(joined, context);
    for (std::string& w : filled.warnings) out.warnings.push_back(std::move(w));
    if (filled.text == joined) continue;
    edits.push_back({elements[0].begin, elements[0].end, filled_texts.size()});
    filled_texts.push_back(std::move(filled.text));
    for (size_t k = 1; k < elements.size(); ++k) edits.push_back({elements[k].begin, elements[k].end, kNone});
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
