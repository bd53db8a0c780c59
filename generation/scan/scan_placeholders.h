// The keys a template uses: those of its text placeholders, found per
// paragraph across runs as the filler finds them, and those of its picture
// placeholders.
//
// Every part whose name starts with "word/" and ends with ".xml" is read:
// its paragraphs give the keys of the placeholders that the filler fills
// (fill_part.h), so a placeholder that generation would leave as written
// (across a tab or another mark, in a field's instruction, in an equation)
// offers no key; a part where no paragraph has text (styles, settings, a
// header holding only a picture) is searched as one whole text, markup
// included. Keys are the placeholders' inner texts with character
// references decoded and trimmed, compared exactly, sorted by bytes; a
// blank placeholder gives the empty key. A part whose text holds no "{"
// can form no placeholder and is not searched. scan_package works on a
// package already in memory (scan_template scans the package it has just
// converted); scan_placeholders reads the file once and never writes it.
//
// Thread-safe: calls are independent.
// Errors: a DocxError with one of the module's Russian messages; a part that
// is not valid UTF-8 fails with "Ошибка чтения XML: ".
#ifndef BLANKO_GENERATION_SCAN_SCAN_PLACEHOLDERS_H_
#define BLANKO_GENERATION_SCAN_SCAN_PLACEHOLDERS_H_

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "generation/docx/docx_error.h"
#include "zip/package.h"

namespace docx {

// The keys of one part's placeholders, in order, with repeats.
std::vector<std::string> part_keys(std::string_view part);

// The text and picture keys of a package already in memory.
base::Result<std::set<std::string>, DocxError> scan_package(const zip::Package& package);

// The text and picture keys of the template at `path`.
base::Result<std::set<std::string>, DocxError> scan_placeholders(const std::filesystem::path& path);

}  // namespace docx

#endif  // BLANKO_GENERATION_SCAN_SCAN_PLACEHOLDERS_H_
