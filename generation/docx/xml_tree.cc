#include "generation/docx/xml_tree.h"

#include "base/work_count.h"

namespace docx {
namespace {

constexpr size_t npos = std::string_view::npos;

bool is_name_end(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The offset just after the ">" that closes the tag starting at `from`,
// stepping over quoted attribute values, or npos. Tags are short and most
// values shorter still, so plain loops beat library searches here.
size_t tag_end(std::string_view text, size_t from) {
  const char* data = text.data();
  const size_t size = text.size();
  for (size_t i = from; i < size; ++i) {
    const char c = data[i];
    if (c == '>') return i + 1;
    if (c == '"' || c == '\'') {
      ++i;
      while (i < size && data[i] != c) ++i;
      if (i == size) return npos;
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

std::optional<XmlTag> next_tag(std::string_view text, size_t from) {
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
  tag.end = tag_end(text, name_end);
  if (closing) {
    tag.kind = TagKind::kEnd;
  } else {
    tag.kind = tag.end != npos && text[tag.end - 2] == '/' ? TagKind::kEmpty : TagKind::kStart;
  }
  base::count_work((tag.end == npos ? text.size() : tag.end) - from);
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
