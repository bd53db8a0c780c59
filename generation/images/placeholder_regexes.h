// The regular expressions of the picture-placeholder module, compiled once
// per process on first use and shared read-only afterwards (RE2 matches from
// any thread). Each is a constant; a failure to compile one would be a
// programming error and stops the process.
//
// docpr_re        <wp:docPr\b[^>]*>
// alt_re          ^\s*\{\{\s*([^{}]+?)\s*\}\}\s*$
// blip_re         <a:blip\b[^>]*>
// extent_re       <wp:extent\b[^>]*>
// attr_re         ([A-Za-z_][\w:.-]*)\s*=\s*(?:"([^"]*)"|'([^']*)')
// rel_re          <Relationship\b[^>]*>
// src_rect_pair_re  (?is)<a:srcRect\b[^>]*?>.*?</a:srcRect>
// src_rect_self_re  <a:srcRect\b[^>]*?/>
//
// \s and \w have their Unicode meaning (base/unicode_regex.h).
#ifndef BLANKO_GENERATION_IMAGES_PLACEHOLDER_REGEXES_H_
#define BLANKO_GENERATION_IMAGES_PLACEHOLDER_REGEXES_H_

#include <re2/re2.h>

#include <memory>
#include <string_view>

namespace image_placeholders {

const re2::RE2& docpr_re();
const re2::RE2& alt_re();
const re2::RE2& blip_re();
const re2::RE2& extent_re();
const re2::RE2& attr_re();
const re2::RE2& rel_re();
const re2::RE2& src_rect_pair_re();
const re2::RE2& src_rect_self_re();

// Compiles a constant expression; stops the process, naming it, when it
// does not compile.
std::unique_ptr<re2::RE2> compile_constant(std::string_view pattern, const char* name);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PLACEHOLDER_REGEXES_H_
