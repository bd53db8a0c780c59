// Decoding HTML character references in a text.
//
// Named references (every name of HTML's list, such as "&amp;" or "&laquo;")
// and decimal or hexadecimal numeric ones ("&#123;", "&#x7B;") are replaced
// by their characters when they end in ";". An ampersand that starts no
// valid reference stays as written, as does a numeric reference to zero, a
// surrogate or a value beyond U+10FFFF.
//
// Thread-safe: a pure function over a constant table.
#ifndef BLANKO_BASE_HTML_ENTITIES_H_
#define BLANKO_BASE_HTML_ENTITIES_H_

#include <string>
#include <string_view>

namespace base {

std::string decode_html_entities(std::string_view text);

}  // namespace base

#endif  // BLANKO_BASE_HTML_ENTITIES_H_
