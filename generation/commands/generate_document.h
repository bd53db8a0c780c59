// The generation commands: a finished document from a class, its template
// and the entered values, and the file name a generation would use now.
//
// generate_document reads the class and its fields (read-only catalogue
// connection, closed before the work starts), builds the value context,
// checks the required fields, reads the template once (a regular file only)
// and checks it: a Word document or Word template (made a document), every
// XML part well-formed (docx::open_template, docx::check_word_document);
// anything else is refused before anything is written. It then creates the
// output folder, chooses the file name, and makes one pass over the
// template's package in memory: it converts its tagged content
// controls, replaces its picture placeholders and fills its text
// placeholders on the parts in memory, and writes the package once, to
// ".blanko_work_" + 8 hexadecimal digits + ".docx" in the output folder. The
// working file is then moved to its final name, exclusively: when the name
// was taken meanwhile, a fresh suffix is drawn, so an existing document is
// never replaced. The working file is deleted whatever happens; working
// files that an earlier, crashed run left in the output folder more than an
// hour ago are deleted before the new one is written.
//
// The warnings tell of placeholders without a value, pictures that could
// not be placed, date fields whose value does not read as a date and
// computed fields whose source is missing (value_checks).
//
// Errors: the Russian texts of the catalogue, the value context and the
// package operations, passed on unchanged, and the command's own texts.
// Thread-safe: calls share nothing; each working file has its own token.
#ifndef BLANKO_GENERATION_COMMANDS_GENERATE_DOCUMENT_H_
#define BLANKO_GENERATION_COMMANDS_GENERATE_DOCUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "core/models.h"
#include "generation/values/context.h"

namespace generation {

inline constexpr const char* kTemplateMissing =
    "Шаблон не найден. Укажите путь к .docx в «Настройках».";

// Writes the document into `output_dir` (blank: the Documents folder) and
// answers where it went, the context and the sorted distinct warnings.
base::Result<models::GenerateResult> generate_document(int64_t class_id,
                                                       const context::ValueMap& values,
                                                       std::string_view output_dir);

// The name generation would use now, without looking at any folder; when
// the value context cannot be built, the entered values are used instead.
base::Result<std::string> preview_filename(int64_t class_id, const context::ValueMap& values);

}  // namespace generation

#endif  // BLANKO_GENERATION_COMMANDS_GENERATE_DOCUMENT_H_
