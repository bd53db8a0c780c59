/*
 * Puts the user's photos in place of the placeholder pictures of a .docx. apply_image_placeholders
 * loads the package, lets place_pictures edit it in memory and writes it back only if something
 * changed. place_pictures matches placeholders to fields by lower-cased key, fits each photo to
 * its placeholder, then either takes over the old picture part or, if that part is shared, adds a
 * new part and relationship. The main part's text stays untouched until all placeholders are
 * handled, because the blip offsets refer to it.
 */
#include "generation/images/image_placeholders.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "base/case_map.h"
#include "base/utf8.h"
#include "generation/docx/package_file.h"
#include "generation/images/discovery.h"
#include "generation/images/fit_picture.h"
#include "generation/images/package.h"
#include "generation/images/package_edits.h"
#include "generation/images/placeholder_regexes.h"

namespace image_placeholders {
namespace {

constexpr char kDocument[] = "word/document.xml";
constexpr char kDocumentRels[] = "word/_rels/document.xml.rels";
constexpr char kImageRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

std::string display_name(const models::FieldInfo& f) { return f.label.empty() ? f.key : f.label; }

std::string no_mark(const models::FieldInfo& f) {
  return "Нет метки «" + display_name(f) + "» — фото не вставлено.";
}

std::string slashed(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The part a relationship Target names, from the folder of the part whose
// relationships hold it ("word/" for word/document.xml).
std::string resolve_target(std::string_view source_dir, std::string_view target) {
  // Backslashes become slashes first, so both spellings of a target lead to the same part name.
  const std::string t = slashed(target);
  // A leading slash means the package root. From "word/", both "media/image1.png" and
  // "/word/media/image1.png" give "word/media/image1.png", which lets the use counts be compared
  // by name.
  return t.starts_with("/") ? posix_norm(std::string_view(t).substr(1)) : posix_norm(std::string(source_dir) + t);
}

// How many relationships of the whole package, of any type and from any
// part's relationships, name each part: a picture part that two of them
// name is in use elsewhere too (a header, a footer, another picture).
base::Result<std::unordered_map<std::string, int>> relationship_uses(const Package& package) {
  std::unordered_map<std::string, int> uses;
  std::string buffer;
  for (size_t i = 0; i < package.size(); ++i) {
    const std::string& name = package.name(i);
    const size_t rels_dir = name.rfind("_rels/");
    if (!name.ends_with(".rels") || rels_dir == std::string::npos) continue;
    // The folder before "_rels/" is the base for relative targets: "word/_rels/document.xml.rels"
    // gives "word/", and "_rels/.rels" gives an empty string.
    const std::string source_dir = name.substr(0, rels_dir);  // "word/" or ""
    auto bytes = package.read(i, buffer);
    if (!bytes.ok()) return base::Error(bytes.error());
    const std::string text = base::valid_utf8(*bytes);
    re2::StringPiece input(text);
    re2::StringPiece m;
    size_t pos = 0;
    while (pos < text.size() && rel_re().Match(input, pos, text.size(), re2::RE2::UNANCHORED, &m, 1)) {
      // The next search starts right after this match; m points into text, so the pointer
      // difference is an offset.
      pos = static_cast<size_t>(m.data() + m.size() - text.data());
      const Attributes a = attrs(std::string_view(m.data(), m.size()));
      const auto target = a.find("Target");
      if (target == a.end()) continue;
      // An external target lies outside the package and so names no part of it.
      if (const auto mode = a.find("TargetMode"); mode != a.end() && mode->second == "External") continue;
      ++uses[resolve_target(source_dir, target->second)];
    }
  }
  return uses;
}

// How often the relationship id appears as a quoted attribute value in the
// main part: every picture, placeholder or not, and every VML image that
// shows it.
int id_mentions(std::string_view document, const std::string& id) {
  int n = 0;
  // The quotes are part of the search, so rId1 is not found inside "rId10".
  for (const std::string& quoted : {"\"" + id + "\"", "'" + id + "'"}) {
    for (size_t pos = document.find(quoted); pos != std::string_view::npos; pos = document.find(quoted, pos + 1)) {
      ++n;
    }
  }
  return n;
}

struct Edit {
  size_t blip_start;
  size_t blip_end;
  std::string id;
};

// The blip element pointed at `id`, its crop inside it removed.
std::string spliced_blip(std::string_view document, const Edit& e) {
  const size_t gt = document.find('>', e.blip_start);
  // If the tag is never closed, it is taken to run to the end of the document.
  const size_t tag_end = gt == std::string_view::npos ? document.size() : gt + 1;
  std::string_view tag = document.substr(e.blip_start, tag_end - e.blip_start);
  std::string_view trimmed = tag;
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t' || trimmed.back() == '\r' ||
                              trimmed.back() == '\n')) {
    trimmed.remove_suffix(1);
  }
  // A self-closing blip has no content to keep, so it is reopened and closed explicitly: <a:blip
  // r:embed="rId1"/> with id rId5 becomes <a:blip r:embed="rId5"></a:blip>.
  if (trimmed.ends_with("/>")) {
    std::string open(trimmed.substr(0, trimmed.size() - 2));
    while (!open.empty() && (open.back() == ' ' || open.back() == '\t' || open.back() == '\r' || open.back() == '\n')) {
      open.pop_back();
    }
    if (!open.ends_with(">")) open += '>';
    return set_attr(open, "r:embed", e.id) + "</a:blip>";
  }
  const std::string open = set_attr(tag, "r:embed", e.id);
  // Keeps the length below from wrapping around when blip_end falls before the end of the tag.
  const size_t end = std::max(e.blip_end, tag_end);
  const std::string_view between = document.substr(tag_end, end - tag_end);
  const size_t close = between.find("</a:blip>");
  // Content stops before the old closing tag, since a new one is appended below.
  std::string content(between.substr(0, close == std::string_view::npos ? between.size() : close));
  re2::RE2::GlobalReplace(&content, src_rect_self_re(), "");
  re2::RE2::GlobalReplace(&content, src_rect_pair_re(), "");
  return open + content + "</a:blip>";
}

}  // namespace

// Every error return comes before the first change to the package, so a failed call leaves it as
// it was. A photo that cannot be fitted is only a warning, and the other placeholders are still
// filled.
base::Result<Placed> place_pictures(Package& package, const std::vector<models::FieldInfo>& fields,
                                    const context::ValueMap& context) {
  Placed placed;
  std::vector<std::string>& warnings = placed.warnings;
  const std::optional<size_t> document_index = package.find(kDocument);
  if (!document_index) return placed;
  std::string buffer;
  auto document_bytes = package.read(*document_index, buffer);
  if (!document_bytes.ok()) return base::Error(document_bytes.error());
  // Every placeholder is the description of a wp:docPr tag, whose name the
  // repair of invalid UTF-8 leaves as it is: a part without one has none.
  // The text is repaired, and the relationships read, only for a document
  // that names a key (or might, once repaired).
  std::string document;
  std::string rels;
  RelsTargets targets;
  std::vector<Placeholder> placeholders;
  if (docx::part_contains(*document_bytes, "<wp:docPr") &&
      (names_picture_key(*document_bytes) || !base::is_valid_utf8(*document_bytes))) {
    document = base::valid_utf8(*document_bytes);
    // Asked again because a document with invalid UTF-8 gets this far without a key having been
    // seen in it.
    if (names_picture_key(document)) {
      auto rels_bytes = entry_content(package, kDocumentRels);
      if (!rels_bytes.ok()) return base::Error(rels_bytes.error());
      // A missing relationships part reads as empty text, not as an error.
      rels = rels_bytes->has_value() ? base::valid_utf8(**rels_bytes) : std::string();
      targets = rels_targets(rels);
      placeholders = find_placeholders(document, targets.targets_by_id);
    }
  }

  if (placeholders.empty()) {
    for (const models::FieldInfo& f : fields) {
      // With no placeholders at all, only image fields that have a value are worth a warning.
      if (f.field_type == "image" && !value_for(context, f.key).empty()) warnings.push_back(no_mark(f));
    }
    return placed;
  }

  std::vector<std::string> placeholder_keys;  // lower-cased
  for (const Placeholder& p : placeholders) placeholder_keys.push_back(base::to_lower(p.key));
  auto has_placeholder = [&](const std::string& lower) {
    return std::find(placeholder_keys.begin(), placeholder_keys.end(), lower) != placeholder_keys.end();
  };
  std::vector<const models::FieldInfo*> candidates;
  for (const models::FieldInfo& f : fields) {
    // A field of another type also takes part when a placeholder carries its key; image fields
    // take part regardless, so that a missing mark can be reported.
    if (f.field_type == "image" || has_placeholder(base::to_lower(f.key))) candidates.push_back(&f);
  }
  if (candidates.empty()) return placed;

  std::unordered_map<std::string, int> uses_by_id;
  for (const Placeholder& p : placeholders) ++uses_by_id[p.rel_id];
  std::unordered_map<std::string, const models::FieldInfo*> fields_by_key;
  // When two fields have keys that differ only in case, the later one wins.
  for (const models::FieldInfo* f : candidates) fields_by_key[base::to_lower(f->key)] = f;
  std::unordered_map<std::string, std::string> paths_by_key;
  for (const models::FieldInfo* f : candidates) {
    std::string picture = value_for(context, f->key);
    if (picture.empty()) continue;
    const std::string lower = base::to_lower(f->key);
    if (!has_placeholder(lower)) {
      // Only image fields get here, since the others became candidates by having a placeholder.
      warnings.push_back(no_mark(*f));
    } else {
      paths_by_key[lower] = std::move(picture);
    }
  }
  if (paths_by_key.empty()) return placed;

  // Counted once, before any edit. Together with targets and uses_by_id it describes the package
  // as it was read, so sharing is judged by the original state and not by what the loop below has
  // added.
  auto uses = relationship_uses(package);
  if (!uses.ok()) return base::Error(uses.error());
  const std::unordered_map<std::string, int>& part_uses = *uses;
  std::vector<Edit> edits;
  std::vector<std::string> new_parts;
  for (const Placeholder& p : placeholders) {
    const auto field = fields_by_key.find(base::to_lower(p.key));
    if (field == fields_by_key.end()) continue;
    const auto picture = paths_by_key.find(base::to_lower(field->second->key));
    if (picture == paths_by_key.end()) continue;
    auto jpeg = fit_picture(picture->second, p.cx, p.cy);
    // On failure the loop moves on before touching the package, so this placeholder keeps its old
    // picture.
    if (!jpeg.ok()) {
      warnings.push_back(display_name(*field->second) + ": " + jpeg.error() + "; заглушка оставлена.");
      continue;
    }
    const std::string old_part = resolve_target("word/", p.target);
    const auto ids = targets.ids_by_target.find(p.target);
    const auto part_use = part_uses.find(old_part);
    // Shared with another placeholder, or, beyond that, with anything else
    // of the package: a header, a footer, a picture that is no placeholder.
    const bool shared = (ids != targets.ids_by_target.end() && ids->second.size() >= 2) ||
                        uses_by_id[p.rel_id] >= 2 || (part_use != part_uses.end() && part_use->second >= 2) ||
                        id_mentions(document, p.rel_id) > uses_by_id[p.rel_id];
    std::string name;
    std::string id;
    if (!shared) {
      const size_t dot = old_part.rfind('.');
      // The new content is JPEG, so the extension changes with it: for "word/media/image1.png" the
      // name asked for is "word/media/image1.jpg".
      name = unique_part(package, (dot == std::string::npos ? old_part : old_part.substr(0, dot)) + ".jpg");
      const std::string new_target = target_for_part(name, p.target);
      // Nothing else uses the old part at this point, so it can go; the same name is simply
      // overwritten by the put below.
      if (name != old_part) package.remove(old_part);
      re2::StringPiece input(rels);
      re2::StringPiece m;
      size_t pos = 0;
      while (pos < rels.size() && rel_re().Match(input, pos, rels.size(), re2::RE2::UNANCHORED, &m, 1)) {
        const size_t begin = static_cast<size_t>(m.data() - rels.data());
        const Attributes a = attrs(std::string_view(m.data(), m.size()));
        if (const auto it = a.find("Id"); it != a.end() && it->second == p.rel_id) {
          // The loop must end after this replacement, because input and m point into the rels text
          // that was just changed.
          rels.replace(begin, m.size(), set_attr(std::string_view(m.data(), m.size()), "Target", new_target));
          break;
        }
        pos = begin + m.size();
      }
      // The relationship keeps its id and only its target moved; the blip is still edited, to drop
      // the crop made for the old picture.
      id = p.rel_id;
    } else {
      // The id is taken from the current rels text, which already holds the relationships added
      // for earlier placeholders. The old relationship and part stay for their other users.
      id = next_rid(rels);
      name = unique_part(package, posix_norm("word/media/blanko_" + safe_name(field->second->key) + ".jpg"));
      const std::string element = "<Relationship Id=\"" + id + "\" Type=\"" + kImageRelType + "\" Target=\"" +
                                  target_for_part(name, p.target) + "\"/>";
      const size_t end = rels.rfind("</Relationships>");
      // Goes in before the closing tag, or at the end of the text when there is none.
      rels.insert(end == std::string::npos ? rels.size() : end, element);
    }
    package.put(name, std::move(jpeg).value());
    new_parts.push_back(name);
    edits.push_back({p.blip_start, p.blip_end, id});
  }
  // Reached with no edits when no photo could be fitted; the package is then unchanged and the
  // warnings still go back.
  if (edits.empty()) return placed;

  // Works from the end of the document to the start, so a replacement never shifts offsets still
  // to be used: with blips at 100 and 500, editing 500 first leaves 100 valid.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.blip_start > b.blip_start; });
  for (const Edit& e : edits) {
    document.replace(e.blip_start, e.blip_end - e.blip_start, spliced_blip(document, e));
  }
  package.put(kDocument, std::move(document));
  if (!rels.empty()) package.put(kDocumentRels, std::move(rels));
  ensure_content_types(package, new_parts);
  // A rewritten package keeps no directory entries.
  std::vector<std::string> directories;
  // Names are collected first and removed afterwards, so the index loop does not walk a package
  // that is changing.
  for (size_t i = 0; i < package.size(); ++i) {
    if (package.is_directory(i)) directories.push_back(package.name(i));
  }
  for (const std::string& name : directories) package.remove(name);
  placed.changed = true;
  return placed;
}

base::Result<std::vector<std::string>> apply_image_placeholders(const std::filesystem::path& path,
                                                                const std::vector<models::FieldInfo>& fields,
                                                                const context::ValueMap& context) {
  auto package = read_package(path);
  if (!package.ok()) return base::Error(package.error());
  auto placed = place_pictures(*package, fields, context);
  if (!placed.ok()) return base::Error(placed.error());
  if (placed->changed) {
    // Writes over the file that was read, and only after all edits have succeeded in memory.
    if (auto st = write_package(*package, path); !st.ok()) return base::Error(st.error());
  }
  return std::move(placed->warnings);
}

}  // namespace image_placeholders
