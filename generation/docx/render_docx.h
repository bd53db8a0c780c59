// Filling the text placeholders of a whole .docx package.
//
// fill_package fills, in a package held in memory, every part whose name
// starts with "word/" and ends with ".xml" and that is valid UTF-8 (see
// fill_part.h); a part whose text holds no "{" can form no placeholder and is
// passed over. Every other entry, and every part that filling leaves as it
// was, keeps its content. render_docx reads the package at `source`, fills it
// and writes the result as a new package: entries in the source's order and
// under its names, file entries Deflate-compressed at level 6, one UTC
// modification time.
// The package is written to a file without a name in the folder of `output`
// (base/unnamed_file.h) that gets the output's name once complete and on
// disk; after a failure nothing is left, under the output name or any other.
// The source is only read.
//
// Thread-safe: calls on different files are independent.
// Errors: a DocxError with one of the module's Russian messages.
#ifndef BLANKO_GENERATION_DOCX_RENDER_DOCX_H_
#define BLANKO_GENERATION_DOCX_RENDER_DOCX_H_

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "generation/docx/docx_error.h"
#include "generation/docx/render_text.h"
#include "zip/package.h"

namespace docx {

// Returns the warnings of the placeholders without a value, in document order.
base::Result<std::vector<std::string>, DocxError> fill_package(zip::Package& package, const ValueMap& context);

// Returns the warnings of the placeholders without a value, in document order.
base::Result<std::vector<std::string>, DocxError> render_docx(const std::filesystem::path& source,
                                                              const std::filesystem::path& output,
                                                              const ValueMap& context);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_RENDER_DOCX_H_
