// What a field key tells about itself: whether it names a picture ("photo1",
// "Image_02", "фото-3"), the label a picture field gets, and the field type a
// template scan gives a new field from its key alone.
//
// Thread-safe: the picture-key expression is compiled once, on first use,
// and then only read. Nothing here fails.
#ifndef BLANKO_ADDIN_FIELDS_PICTURE_KEYS_H_
#define BLANKO_ADDIN_FIELDS_PICTURE_KEYS_H_

#include <re2/re2.h>

#include <optional>
#include <string>
#include <string_view>

namespace addin_fields {

// "(?i)^(?:photo|image|фото)[_\s-]*(\d+)$" with Unicode \s and \d; the
// digits are the first group.
const re2::RE2& regex_photo();

// "Фото " and the key's digits as written for a picture key, else the key.
std::string image_label(std::string_view key);

// "image" for a picture key; otherwise, after dropping trailing ASCII
// digits: "fio" for a person's name key, "number" for a sum, "date" for a
// date; none for anything else.
std::optional<std::string> field_type_hint(std::string_view key);

}  // namespace addin_fields

#endif  // BLANKO_ADDIN_FIELDS_PICTURE_KEYS_H_
