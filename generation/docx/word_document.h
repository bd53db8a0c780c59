// Whether a file is a Word document that a template can be made from.
//
// A template must be a WordprocessingML package: its package relationship of
// type officeDocument leads to a main part whose content type is that of a
// Word document (.docx) or a Word template (.dotx). Anything else is refused
// with a Russian text that says what the file is and what to do (save it in
// Word as a .docx without a password):
//   an OLE compound file (first bytes D0 CF 11 E0 A1 B1 1A E1): an old Word
//     document (.doc), or a .docx protected by a password, which Word stores
//     encrypted inside such a file (recognised by its EncryptionInfo or
//     EncryptedPackage stream);
//   an OpenDocument file (its "mimetype" entry), or another ZIP archive
//     without a Word main part;
//   a Word document or template with macros (.docm, .dotm): a document
//     generated from it would either carry its macros under a .docx name,
//     which Word refuses to open, or lose them.
// A Word template gives a document when make_document turns its main part's
// content type into a document's; nothing else in it differs.
//
// Thread-safe: calls on different packages are independent.
// Errors: a DocxError with one of the texts above.
#ifndef BLANKO_GENERATION_DOCX_WORD_DOCUMENT_H_
#define BLANKO_GENERATION_DOCX_WORD_DOCUMENT_H_

#include <string>
#include <string_view>

#include "base/result.h"
#include "generation/docx/docx_error.h"
#include "zip/package.h"

namespace docx {

// The content types of a Word main part.
inline constexpr std::string_view kDocumentMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr std::string_view kTemplateMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// Refuses the bytes of an OLE compound file.
base::Result<void, DocxError> refuse_ole_file(std::string_view bytes);

enum class WordKind { kDocument, kTemplate };

// Whether the package is a Word document or template without macros.
// REQUIRES: its XML parts are well-formed (check_xml_parts).
base::Result<WordKind, DocxError> check_word_document(const zip::Package& package);

// Gives a Word template's main part a document's content type, so the
// package can be saved as a .docx; a document stays as it is.
// REQUIRES: check_word_document accepted the package.
base::Result<void, DocxError> make_document(zip::Package& package);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_WORD_DOCUMENT_H_
