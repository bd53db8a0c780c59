// A light index of the elements of one XML text: where each element starts
// and ends, its name and its parent, without decoding anything.
//
// Used where a part must be changed element by element and stay
// well-formed. Comments, processing instructions, CDATA sections and the
// document type declaration are skipped; attribute values may hold ">" in
// quotes. next_tag (whole, or in its two steps peek_tag and finish_tag) is
// the one way a forward walk over markup reads its tags, here and in the
// filler; find_tag_start_if finds where tags start. The index refers into
// the text it was built from: REQUIRES: the text outlives it.
// Thread-compatible.
// Errors: a text that is not a balanced sequence of elements yields nothing.
#ifndef BLANKO_GENERATION_DOCX_XML_TREE_H_
#define BLANKO_GENERATION_DOCX_XML_TREE_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/work_count.h"

namespace docx {

// One tag found by next_tag.
enum class TagKind {
  kStart,  // <name ...>
  kEmpty,  // <name .../>
  kEnd,    // </name>
  kOther,  // a comment, processing instruction, CDATA section or declaration
};

struct XmlTag {
  TagKind kind;
  size_t start;           // offset of "<"
  size_t end;             // just after its ">", or npos when it never ends
  std::string_view name;  // empty for kOther
};

// The first tag at or after `from`, or nothing when no "<" is left. A
// start or end tag ends at the first ">" outside a quoted attribute value.
// Reading a tag costs its length, so a walk that goes on from each tag's end
// reads the text once.
std::optional<XmlTag> next_tag(std::string_view text, size_t from);

// Whether byte `c` ends a tag's name: white space (and the control bytes
// below it, which no name holds), "/" or ">".
bool is_name_end(char c);

// Calls visit(offset) for each "<" at or after `from`, in order, until it
// returns true, and returns that offset; npos when none did. Tags lie close
// together, so this reads sixteen bytes at a time in place and hands over
// every "<" of them, rather than calling a library search for each.
template <class Visit>
size_t find_tag_start_if(std::string_view text, size_t from, Visit visit) {
  const char* data = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  for (; i + 16 <= size; i += 16) {
    unsigned starts = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), lt)));
    for (; starts != 0; starts &= starts - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(starts));
      if (visit(at)) {
        base::count_work(at + 1 - from);
        return at;
      }
    }
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '<' && visit(i)) {
      base::count_work(i + 1 - from);
      return i;
    }
  }
  base::count_work(size - from);
  return std::string_view::npos;
}

// The offset of the first "<" at or after `from`, or npos.
inline size_t find_tag_start(std::string_view text, size_t from) {
  return find_tag_start_if(text, from, [](size_t) { return true; });
}

// next_tag in two steps, for a walk that needs most tags' names only.
// peek_tag reads a start or end tag as far as its name: `end` is where the
// name ends and `kind` is kStart or kEnd (kStart also for an empty element
// until finish_tag has read it). A comment, processing instruction, CDATA
// section or declaration is read whole, as next_tag reads it. A walk may go
// on from a peeked tag's `end`: in well-formed markup no "<" stands inside a
// tag, so the next "<" starts the next tag. finish_tag reads a peeked start
// or end tag on to its ">", as next_tag would have.
std::optional<XmlTag> peek_tag(std::string_view text, size_t from);
void finish_tag(std::string_view text, XmlTag& tag);

struct XmlElement {
  std::string_view name;
  size_t start = 0;        // offset of "<"
  size_t open_end = 0;     // just after the start tag
  size_t close_start = 0;  // offset of "</" (open_end for an empty element)
  size_t end = 0;          // just after the end tag
  int parent = -1;         // index of the parent element, -1 at the top
  int depth = 0;           // 0 at the top
  int first_child = -1;    // index of its first child element, -1 for none
  int next_sibling = -1;   // index of the next child of its parent, -1 for none
};

class XmlTree {
 public:
  // Elements in document order (by start). Nothing when `text` is not
  // balanced or a tag is not closed.
  static std::optional<XmlTree> parse(std::string_view text);

  const std::vector<XmlElement>& elements() const { return elements_; }
  std::string_view text() const { return text_; }
  // The whole element, tags included.
  std::string_view source(const XmlElement& e) const {
    return text_.substr(e.start, e.end - e.start);
  }
  // The first element named `name` inside element `index` (any depth when
  // `direct_only` is false, else only its children), or -1. The search
  // costs the number of children, or of elements up to the one found.
  int find(int index, std::string_view name, bool direct_only) const;

 private:
  std::string_view text_;
  std::vector<XmlElement> elements_;
};

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_XML_TREE_H_
