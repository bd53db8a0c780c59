// Escaping of text for XML character data and attribute values.
//
// "&", "<", ">", the double quote and the apostrophe become entity
// references; line breaks and tabs stay as they are. Characters that XML 1.0
// does not allow at all (C0 controls other than tab, line feed and carriage
// return, and U+FFFE, U+FFFF) are dropped, so the part stays well-formed.
// Thread-safe: a pure function.
#ifndef BLANKO_GENERATION_DOCX_XML_ESCAPE_H_
#define BLANKO_GENERATION_DOCX_XML_ESCAPE_H_

#include <string>
#include <string_view>

namespace docx {

std::string xml_escape(std::string_view text);
// Appends xml_escape(text) to `out`.
void append_xml_escaped(std::string& out, std::string_view text);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_XML_ESCAPE_H_
