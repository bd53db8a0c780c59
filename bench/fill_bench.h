// The filling benchmark: a template filled N times in one process, each time
// from the template file's bytes to a new output file, reporting the median
// milliseconds per document and, measured in the same run on the same
// template, two floors with the fill's ratio to each: every part inflated and
// deflated again with zlib, nothing written (fill_floor.h), and only the
// parts that the fill changes inflated and deflated, the package written
// (touched_floor.h). Then the peak memory,
// also as the growth over the process's size before the runs, beside its
// budget of four times the package's uncompressed size plus 8 MiB.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_FILL_BENCH_H_
#define BLANKO_BENCH_FILL_BENCH_H_

#include <filesystem>
#include <string>

#include "base/result.h"
#include "generation/docx/render_text.h"

namespace bench {

// Fills `template_path` `runs` times and prints one line of figures.
base::Status fill(const std::string& label, const std::filesystem::path& template_path,
                  const docx::ValueMap& values, int runs);

// `blanko-bench fill TEMPLATE.docx VALUES.json N`: VALUES.json is an object
// of field keys to values.
base::Status fill_command(const std::filesystem::path& template_path,
                          const std::filesystem::path& values_path, int runs);

// The built-in cases: the sample template with its seventeen values, a
// package shaped like a real Word document (word_like_template.h), and a
// large generated template (2,000 paragraphs with Word's markup, some 2.8 MB
// of document.xml, 500 placeholders split over runs, a header and a footer
// that hold one each, a picture).
base::Status fill_cases(bool quick);

}  // namespace bench

#endif  // BLANKO_BENCH_FILL_BENCH_H_
