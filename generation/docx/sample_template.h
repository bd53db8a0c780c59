// The sample template: a one-page Russian contract whose variable parts are
// seventeen text placeholders, written as a minimal .docx of three entries
// ([Content_Types].xml, _rels/.rels, word/document.xml) on an A4 page.
//
// Thread-safe: calls on different paths are independent.
// Errors: Russian texts, returned unchanged by the command.
#ifndef BLANKO_GENERATION_DOCX_SAMPLE_TEMPLATE_H_
#define BLANKO_GENERATION_DOCX_SAMPLE_TEMPLATE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace demo {

// One paragraph: <w:p>, the style as <w:pPr><w:pStyle w:val="id"/></w:pPr>
// when given, then one run with one text element holding `text` with "&",
// "<" and ">" escaped (quotes are not).
std::string paragraph(std::string_view text, std::optional<std::string_view> style = std::nullopt);

// Writes the sample package at `path`, creating missing parent folders and
// replacing an existing file. A file created before a failure stays.
base::Status create_sample_template(const std::filesystem::path& path);

// The command: writes the sample at the cleaned `path`, or at
// "demo_template.docx" in the Documents folder when `path` is missing or
// blank, and returns the path written.
base::Result<std::string> create_demo_template(const std::optional<std::string>& path);

}  // namespace demo

#endif  // BLANKO_GENERATION_DOCX_SAMPLE_TEMPLATE_H_
