// The choices of a "choice" field and the field-type set.
//
// Choices are stored as a compact JSON array of strings. Writing and reading
// clean them differently, and both never fail:
//   clean_options   trims each item, drops empty ones, keeps the first 10
//                   (repeats stay);
//   parse_options   reads the stored text: anything but a JSON array gives
//                   []; non-strings, blank and repeated items are skipped and
//                   the walk stops at 10 distinct items.
// normalize_field_type keeps "textarea", "date", "number", "fio", "computed",
// "formula", "choice" and "image" (byte for byte) and answers "text" for
// anything else.
//
// Thread safety: pure functions.
#ifndef BLANKO_CORE_CATALOGUE_OPTIONS_H_
#define BLANKO_CORE_CATALOGUE_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

std::vector<std::string> parse_options(std::string_view stored);
std::vector<std::string> clean_options(const std::vector<std::string>& options);
// The list as compact JSON text: UTF-8 kept as is, "[]" when empty.
std::string options_text(const std::vector<std::string>& options);
std::string normalize_field_type(std::string_view field_type);

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_OPTIONS_H_
