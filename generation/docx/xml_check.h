// Whether the text of a package part is well-formed XML, as Word and the
// other programs that open a document read it.
//
// One pass over the text, in time linear in its size (duplicate attributes
// of one tag are compared by sorting when a tag has many), and memory for
// the open elements and namespace declarations only. Checked: the encoding
// (UTF-8, with or without a byte-order mark; UTF-16 with its mark is read as
// such), the characters XML allows (no control character but tab, line feed
// and carriage return, also not through a character reference), one root
// element with only comments, processing instructions and white space
// around it, tags and their names, attributes (a quoted value without "<",
// no attribute twice in one tag), end tags that match their start tags,
// references (the five predefined entities and character references; a
// part has no document type declaration, which a package may not hold, so no
// other entity is defined), comments, CDATA sections, processing
// instructions, and namespace prefixes declared where they are used. Names
// are checked by their ASCII characters; any other character is taken as a
// name character.
//
// Thread-safe. Errors: a short Russian text saying what is wrong and where
// (line and character), for the caller to put after its own lead-in.
#ifndef BLANKO_GENERATION_DOCX_XML_CHECK_H_
#define BLANKO_GENERATION_DOCX_XML_CHECK_H_

#include <optional>
#include <string>
#include <string_view>

namespace docx {

// Nothing when `text` is well-formed; else why it is not.
std::optional<std::string> xml_syntax_error(std::string_view text);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_XML_CHECK_H_
