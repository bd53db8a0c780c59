// The small text edits that put a new picture into a package: attributes of
// a start tag, free part names, relationship targets and ids, content types.
//
// Thread-safe: pure functions (ensure_content_types edits the package it is
// given and nothing else).
#ifndef BLANKO_GENERATION_IMAGES_PACKAGE_EDITS_H_
#define BLANKO_GENERATION_IMAGES_PACKAGE_EDITS_H_

#include <string>
#include <string_view>
#include <vector>

#include "generation/images/package.h"

namespace image_placeholders {

// The start tag with attribute `name` set to `value` (inserted unchanged,
// without escaping): the first existing value replaced, double-quoted, or
// the attribute added before the tag's closing ">" or "/>".
std::string set_attr(std::string_view tag, std::string_view name, std::string_view value);

// `name` when the package holds no such part, else the first of stem_2.ext,
// stem_3.ext and so on that it does not hold.
std::string unique_part(const Package& package, std::string_view name);

// The relationship Target of word/document.xml that names `part`, absolute
// when the old target was.
std::string target_for_part(std::string_view part, std::string_view old_target);

// Declares the "jpg" extension as image/jpeg in [Content_Types].xml when a
// new part ends in .jpg or .jpeg and no "jpg" declaration exists yet.
void ensure_content_types(Package& package, const std::vector<std::string>& new_parts);

// The base name of a new picture part for a field key: ASCII letters, digits,
// "-", "." and "_" kept, every other character "_", "_" and "." trimmed from
// the ends; "photo" when nothing is left.
std::string safe_name(std::string_view key);

// The first "rIdBlanko" + n (n = 1, 2, ...) that no double-quoted Id of the
// relationships text uses.
std::string next_rid(std::string_view rels);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PACKAGE_EDITS_H_
