// Content-control conversion: Word content controls whose tag is a field key
// become the text placeholder "{{ key }}", so that the scan finds the key and
// the filler fills it.
//
// A control is converted when its own properties carry a w:tag whose
// double-quoted w:val, with &lt; &gt; &quot; &apos; &amp; decoded and white
// space trimmed, is a key: an ASCII letter or underscore followed by ASCII
// letters, digits or underscores. The whole control, its content included,
// is replaced by markup that fits where it stands:
//   in a paragraph (also inside a hyperlink, field or insertion): one run;
//   among paragraphs (body, table cell, header, footer, note, text box):
//     one paragraph holding that run;
//   among the cells of a row, wrapping one cell: one cell holding that
//     paragraph.
// The run takes the run properties of the content's first run, the paragraph
// those of the content's first paragraph, the cell those of the wrapped cell.
// A control anywhere else (around table rows, in deleted text, or where the
// markup is not understood) stays as it is, and so does a control with no
// valid tag; the controls inside one that stays are converted on their own.
// An outer control that is converted takes its inner controls with it. A part
// that is not well-formed XML is left unchanged, and every rewritten part is
// checked to be well-formed before it is kept.
//
// convert_package_controls converts the controls of every "word/*.xml" part
// that is valid UTF-8 of a package held in memory; parts without a control
// keep their content. convert_content_controls rewrites a package file in
// place with it: the new package is
// written whole to ".blanko_cc_" + 8 hexadecimal digits + ".docx" in the same
// folder and renamed over the file, so a failure never leaves a half-written
// package under its name. A template that the user may not write
// (check_writable) is refused with "Не удалось заменить шаблон: …" before
// anything is written. A package without anything to convert is not
// touched.
//
// Thread-safe: calls on different files are independent.
// Errors: a DocxError with one of the module's Russian messages.
#ifndef BLANKO_GENERATION_DOCX_CONTENT_CONTROLS_H_
#define BLANKO_GENERATION_DOCX_CONTENT_CONTROLS_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "generation/docx/docx_error.h"
#include "zip/package.h"

namespace docx {

struct ConvertedPart {
  std::string text;
  std::vector<std::string> keys;  // of the converted controls, in order
};

// Converts the controls of one part's text.
ConvertedPart convert_part_controls(std::string_view part);

// Converts the package's parts and returns the keys of the converted
// controls, sorted by bytes, without repeats.
base::Result<std::vector<std::string>, DocxError> convert_package_controls(zip::Package& package);

// A rewritten template written whole beside the file it replaces. Until
// commit moves it over that file, the file is untouched; a prepared template
// that is not committed is removed.
class PreparedTemplate {
 public:
  PreparedTemplate(PreparedTemplate&& other) noexcept;
  PreparedTemplate& operator=(PreparedTemplate&&) = delete;
  PreparedTemplate(const PreparedTemplate&) = delete;
  PreparedTemplate& operator=(const PreparedTemplate&) = delete;
  ~PreparedTemplate();

  // Renames it over the template ("Не удалось заменить шаблон: …"; the
  // written package then stays beside the template). Once only.
  base::Result<void, DocxError> commit();

 private:
  PreparedTemplate() = default;
  friend base::Result<PreparedTemplate, DocxError> prepare_template(const zip::Package& package,
                                                                    const std::filesystem::path& path);
  std::filesystem::path temp_;
  std::filesystem::path target_;
};

// Writes `package` beside the file at `path` (what its links lead to), after
// checking that the user may change that file.
base::Result<PreparedTemplate, DocxError> prepare_template(const zip::Package& package,
                                                           const std::filesystem::path& path);

// Writes `package` over the file at `path` the way convert_content_controls
// does: whole, beside it, then renamed over it.
base::Result<void, DocxError> replace_template(const zip::Package& package, const std::filesystem::path& path);

// Converts the package at `path` in place and returns the keys of the
// converted controls, sorted by bytes, without repeats.
base::Result<std::vector<std::string>, DocxError> convert_content_controls(
    const std::filesystem::path& path);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_CONTENT_CONTROLS_H_
