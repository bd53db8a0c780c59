// DocxError: the error of the package operations of the docx module.
//
// It holds one Russian message, usually a fixed lead-in followed by a path
// and the system's or the archive reader's text; its display form is that
// message. A plain value: copyable, movable, thread-compatible.
#ifndef BLANKO_GENERATION_DOCX_DOCX_ERROR_H_
#define BLANKO_GENERATION_DOCX_DOCX_ERROR_H_

#include <ostream>
#include <string>

namespace docx {

struct DocxError {
  std::string message;

  const std::string& display() const { return message; }
  friend bool operator==(const DocxError&, const DocxError&) = default;
  friend std::ostream& operator<<(std::ostream& os, const DocxError& e) { return os << e.message; }
};

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_DOCX_ERROR_H_
