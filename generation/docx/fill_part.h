// Filling the placeholders of one XML part of a package, per paragraph.
//
// A paragraph is a span from "<w:p" followed by a non-word character up to
// the nearest "</w:p>"; its text elements are <w:t ...>text</w:t> (a
// self-closing <w:t/> holds no text and is left alone). The texts of a
// paragraph's text elements are joined and filled as one text, so a
// placeholder split over several runs is found. A paragraph whose filled text
// differs gets the whole text in its first text element and empty later ones;
// every other byte of the part is copied unchanged. A part without any
// paragraph is filled as one whole text, markup included.
//
// Thread-safe: a pure function.
#ifndef BLANKO_GENERATION_DOCX_FILL_PART_H_
#define BLANKO_GENERATION_DOCX_FILL_PART_H_

#include <string_view>

#include "generation/docx/render_text.h"

namespace docx {

// Returns the part's new text and the warnings of its placeholders in order.
RenderedText fill_part(std::string_view part, const ValueMap& context);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILL_PART_H_
