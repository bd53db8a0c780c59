/*
 * Builds each expression inside its accessor as a function-local static, so the first call
 * compiles it, even when several threads arrive together, and later calls return the same object.
 */
#include "generation/images/placeholder_regexes.h"

#include <cstdio>
#include <cstdlib>

#include "base/unicode_regex.h"

namespace image_placeholders {

// Aborts because the accessors return plain references and have no way to pass an error on.
std::unique_ptr<re2::RE2> compile_constant(std::string_view pattern, const char* name) {
  auto re = base::compile_regex(pattern);
  if (!re.ok()) {
    std::fprintf(stderr, "%s: %s\n", name, re.error().c_str());
    std::abort();
  }
  return std::move(re).value();
}

const re2::RE2& docpr_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(<wp:docPr\b[^>]*>)re", "docPr regex");
  return *re;
}

// The whole text must be one placeholder: "{{ photo1 }}" captures "photo1" without the spaces.
const re2::RE2& alt_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(^\s*\{\{\s*([^{}]+?)\s*\}\}\s*$)re", "alt regex");
  return *re;
}

const re2::RE2& blip_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(<a:blip\b[^>]*>)re", "blip regex");
  return *re;
}

const re2::RE2& extent_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(<wp:extent\b[^>]*>)re", "extent regex");
  return *re;
}

// Group 1 is the name; the value lands in group 2 when double-quoted and in group 3 when
// single-quoted.
const re2::RE2& attr_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(([A-Za-z_][\w:.-]*)\s*=\s*(?:"([^"]*)"|'([^']*)'))re", "attr regex");
  return *re;
}

const re2::RE2& rel_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(<Relationship\b[^>]*>)re", "rel regex");
  return *re;
}

// The s flag lets the dot cross line breaks, and the lazy .*? stops at the first closing tag.
const re2::RE2& src_rect_pair_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re((?is)<a:srcRect\b[^>]*?>.*?</a:srcRect>)re", "srcRect pair regex");
  return *re;
}

const re2::RE2& src_rect_self_re() {
  static const std::unique_ptr<re2::RE2> re = compile_constant(R"re(<a:srcRect\b[^>]*?/>)re", "srcRect self regex");
  return *re;
}

}  // namespace image_placeholders
