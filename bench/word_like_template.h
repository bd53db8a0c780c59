// A package shaped like an ordinary Word document, for the filling
// benchmark: body, styles, theme, settings, font table, numbering, web
// settings, a header, a footer and the document properties, about 95 KB of
// XML in all. The body holds a few hundred paragraphs of Russian contract
// text, a table, and thirty placeholders of which a third are split over runs
// the way Word splits them after editing.
//
// Thread-safe: calls on different paths are independent. Errors: the ZIP
// writer's text.
#ifndef BLANKO_BENCH_WORD_LIKE_TEMPLATE_H_
#define BLANKO_BENCH_WORD_LIKE_TEMPLATE_H_

#include <filesystem>

#include "base/result.h"
#include "generation/docx/render_text.h"

namespace bench {

base::Status write_word_like_template(const std::filesystem::path& path);

// A value for each of the template's thirty placeholders.
docx::ValueMap word_like_values();

}  // namespace bench

#endif  // BLANKO_BENCH_WORD_LIKE_TEMPLATE_H_
