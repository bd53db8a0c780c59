#include "generation/docx/xml_tree.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/work_count.h"

namespace docx {
namespace {

constexpr size_t npos = std::string_view::npos;

// The bytes that end a tag's name, as a table: names are read a byte at a
// time, and one lookup beats six comparisons.
constexpr auto kNameEnd = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '/', '>'}) table[c] = true;
  return table;
}();

bool is_name_end(char c) { return kNameEnd[static_cast<unsigned char>(c)]; }

// The offset of the first of `a`, `b` and `c` at or after `from`, or npos.
// Tags and attribute values are short, so the search reads sixteen bytes
// at a time in place rather than calling a library search per value.
size_t find_any(std::string_view text, size_t from, char a, char b, char c) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
    if (const int mask = _mm_movemask_epi8(hit); mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == a || data[i] == b || data[i] == c) return i;
  }
  return npos;
}

// The offset just after the ">" that closes the tag starting at `from`,
// stepping over quoted attribute values, or npos.
size_t tag_end(std::string_view text, size_t from) {
  for (size_t i = from;;) {
    i = find_any(text, i, '>', '"', '\'');
    if (i == npos) return npos;
    const char c = text[i];
    if (c == '>') return i + 1;
    i = find_any(text, i + 1, c, c, c);  // the value's closing quote
    if (i == npos) return npos;
    ++i;
  }
}

// The offset just after `terminator` searched from `from`, or npos.
size_t skip_to(std::string_view text, size_t from, std::string_view terminator) {
  const size_t at = text.find(terminator, from);
  return at == npos ? npos : at + terminator.size();
}

}  // namespace

std::optional<XmlTag> peek_tag(std::string_view text, size_t from) {
  // In markup the next tag mostly starts right where the last one ended.
  const size_t pos = from < text.size() && text[from] == '<' ? from : text.find('<', from);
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
  size_t name_end = name_start;
  while (name_end < text.size() && !is_name_end(text[name_end])) ++name_end;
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
