// Finding picture placeholders in the text of word/document.xml.
//
// A picture placeholder is a picture of the main document part whose
// alternative text (the wp:docPr attribute "descr" whenever present, even
// empty, else "title"), trimmed and with its HTML character references
// decoded, is one whole "{{ key }}" placeholder, and whose a:blip embeds an
// image through a relationship of word/_rels/document.xml.rels. Everything
// works on the XML text with the module's expressions (placeholder_regexes.h);
// nothing here fails: what does not fit is skipped or takes its default.
//
// Thread-safe: pure functions over shared read-only expressions.
#ifndef BLANKO_GENERATION_IMAGES_DISCOVERY_H_
#define BLANKO_GENERATION_IMAGES_DISCOVERY_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace image_placeholders {

// One picture placeholder, in document order.
struct Placeholder {
  std::string key;     // the placeholder's key, trimmed; never empty
  std::string rel_id;  // the blip's "r:embed", else "embed", as written
  std::string target;  // that relationship's Target, backslashes made slashes
  int64_t cx = 0;      // the nearest wp:extent's size in EMU, 0 when unknown
  int64_t cy = 0;
  size_t blip_start = 0;  // offset of the "<" of the a:blip tag
  size_t blip_end = 0;    // just past the blip element

  friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

// Attribute name (prefix included) to value, both exactly as written.
using Attributes = std::map<std::string, std::string>;

// The attributes of one start tag; a later repeat replaces the earlier one.
Attributes attrs(std::string_view tag);

// The key that a wp:docPr start tag names by its description, or else its
// title, when that is "{{ key }}" alone; nothing otherwise.
std::optional<std::string> picture_key(std::string_view docpr_tag);

// True when some wp:docPr of `document` names a key: only then can the
// document hold a picture placeholder.
bool names_picture_key(std::string_view document);

// The image relationships of a relationships part.
struct RelsTargets {
  std::unordered_map<std::string, std::string> targets_by_id;
  std::unordered_map<std::string, std::set<std::string>> ids_by_target;
};

RelsTargets rels_targets(std::string_view rels);

// The placeholders of the text of word/document.xml, in the order of their
// wp:docPr elements. A key may occur several times. The searches for the
// blips, their end tags and the extents move forward through the text only,
// so the time grows linearly with its size, however many pictures it holds.
std::vector<Placeholder> find_placeholders(
    std::string_view document, const std::unordered_map<std::string, std::string>& targets_by_id);

// Normalises a slash-separated package path: empty and "." segments dropped,
// ".." removing the segment before it; a leading "/" kept.
std::string posix_norm(std::string_view path);

// The picture path for `key`: the value of that exact key, else of the first
// key equal to it ignoring case (full Unicode lower case), trimmed and
// cleaned as a user's path; empty when there is none or it is blank.
std::string value_for(const std::unordered_map<std::string, std::string>& context, std::string_view key);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_DISCOVERY_H_
