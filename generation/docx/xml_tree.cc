#include "generation/docx/xml_tree.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/work_count.h"

namespace docx {
namespace {

constexpr size_t npos = std::string_view::npos;

// The bytes that end a tag's name, as a table: white space (and the
// control bytes below it, which no name holds), "/" and ">".
constexpr auto kNameEnd = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c <= ' '; ++c) table[c] = true;
  table['/'] = table['>'] = true;
  return table;
}();

// Where the name that starts at `from` ends: at white space, "/" or ">", or
// at the end of the text (kNameEnd). Names are short: the first sixteen
// bytes at once.
size_t find_name_end(std::string_view text, size_t from) {
  size_t i = from;
#if defined(__SSE2__)
  if (from + 16 <= text.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    // The bytes up to " " (as unsigned bytes) are white space or control bytes.
    const __m128i space = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
    const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
    const int ends = _mm_movemask_epi8(_mm_or_si128(space, mark));
    if (ends != 0) return from + static_cast<size_t>(__builtin_ctz(ends));
    i += 16;
  }
#endif
  while (i < text.size() && !is_name_end(text[i])) ++i;
  return i;
}

// The offset just after the ">" that closes the tag starting at `from`,
// stepping over quoted attribute values, or npos. Sixteen bytes at a time
// while the values are double-quoted, as Word writes them: a ">" closes the
// tag when an even number of double quotes stands before it.
size_t tag_end(std::string_view text, size_t from) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = from;
  char quote = 0;  // the quote of the value being read, if any
#if defined(__SSE2__)
  unsigned in_value = 0;  // 0xFFFF while a value runs on from the block before
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned gt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('>'))));
    const unsigned dq = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\''))) != 0) break;  // read byte by byte
    // Bit k of `inside`: an odd number of quotes up to byte k, so byte k
    // lies in a value.
    unsigned inside = dq;
    inside ^= inside << 1;
    inside ^= inside << 2;
    inside ^= inside << 4;
    inside ^= inside << 8;
    const unsigned closing = gt & ~(inside ^ in_value);
    if (closing != 0) return i + static_cast<size_t>(__builtin_ctz(closing)) + 1;
    if (__builtin_popcount(dq) & 1) in_value ^= 0xFFFF;
  }
  if (in_value != 0) quote = '"';
#endif
  for (; i < size; ++i) {
    const char c = data[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return i + 1;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return npos;
}

// The offset just after `terminator` searched from `from`, or npos.
size_t skip_to(std::string_view text, size_t from, std::string_view terminator) {
  const size_t at = text.find(terminator, from);
  return at == npos ? npos : at + terminator.size();
}

}  // namespace

bool is_name_end(char c) { return kNameEnd[static_cast<unsigned char>(c)]; }

std::optional<XmlTag> peek_tag(std::string_view text, size_t from) {
  // In markup the next tag mostly starts right where the last one ended.
  const size_t pos = from < text.size() && text[from] == '<' ? from : find_tag_start(text, from);
  if (pos == npos) return std::nullopt;
  XmlTag tag{TagKind::kOther, pos, npos, {}};
  const char second = pos + 1 < text.size() ? text[pos + 1] : '\0';
  if (second == '!' || second == '?') {
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("<!--")) {
      tag.end = skip_to(text, pos + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      tag.end = skip_to(text, pos + 9, "]]>");
    } else if (second == '?') {
      tag.end = skip_to(text, pos + 2, "?>");
    } else {
      tag.end = tag_end(text, pos + 2);
    }
    base::count_work((tag.end == npos ? text.size() : tag.end) - from);
    return tag;
  }
  const bool closing = second == '/';
  const size_t name_start = pos + (closing ? 2 : 1);
  const size_t name_end = find_name_end(text, name_start);
  tag.name = text.substr(name_start, name_end - name_start);
  tag.kind = closing ? TagKind::kEnd : TagKind::kStart;
  tag.end = name_end;
  base::count_work(name_end - from);
  return tag;
}

void finish_tag(std::string_view text, XmlTag& tag) {
  const size_t from = tag.end;
  tag.end = tag_end(text, from);
  if (tag.kind == TagKind::kStart && tag.end != npos && text[tag.end - 2] == '/') tag.kind = TagKind::kEmpty;
  base::count_work((tag.end == npos ? text.size() : tag.end) - from);
}

std::optional<XmlTag> next_tag(std::string_view text, size_t from) {
  std::optional<XmlTag> tag = peek_tag(text, from);
  if (tag && tag->kind != TagKind::kOther) finish_tag(text, *tag);
  return tag;
}

std::optional<XmlTree> XmlTree::parse(std::string_view text) {
  XmlTree tree;
  tree.text_ = text;
  std::vector<int> open;
  std::vector<int> last_child;  // per element, its latest child so far
  size_t pos = 0;
  while (const std::optional<XmlTag> tag = next_tag(text, pos)) {
    if (tag->end == npos) return std::nullopt;
    if (tag->kind == TagKind::kEnd) {
      if (open.empty()) return std::nullopt;
      XmlElement& e = tree.elements_[static_cast<size_t>(open.back())];
      if (tag->name != e.name) return std::nullopt;
      e.close_start = tag->start;
      e.end = tag->end;
      open.pop_back();
    } else if (tag->kind != TagKind::kOther) {
      if (tag->name.empty()) return std::nullopt;
      XmlElement e;
      e.name = tag->name;
      e.start = tag->start;
      e.open_end = tag->end;
      e.parent = open.empty() ? -1 : open.back();
      e.depth = static_cast<int>(open.size());
      const bool empty = tag->kind == TagKind::kEmpty;
      if (empty) {
        e.close_start = tag->end;
        e.end = tag->end;
      }
      const int index = static_cast<int>(tree.elements_.size());
      if (e.parent >= 0) {
        int& last = last_child[static_cast<size_t>(e.parent)];
        if (last < 0) {
          tree.elements_[static_cast<size_t>(e.parent)].first_child = index;
        } else {
          tree.elements_[static_cast<size_t>(last)].next_sibling = index;
        }
        last = index;
      }
      tree.elements_.push_back(e);
      last_child.push_back(-1);
      if (!empty) open.push_back(index);
    }
    pos = tag->end;
  }
  if (!open.empty()) return std::nullopt;
  return tree;
}
int XmlTree::find(int index, std::string_view name, bool direct_only) const {
  const XmlElement& outer = elements_[static_cast<size_t>(index)];
  if (direct_only) {
    for (int child = outer.first_child; child >= 0; child = elements_[static_cast<size_t>(child)].next_sibling) {
      if (elements_[static_cast<size_t>(child)].name == name) return child;
    }
    return -1;
  }
  for (size_t i = static_cast<size_t>(index) + 1; i < elements_.size(); ++i) {
    const XmlElement& e = elements_[i];
    if (e.start >= outer.end) break;
    if (direct_only && e.parent != index) continue;
    if (e.name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace docx
