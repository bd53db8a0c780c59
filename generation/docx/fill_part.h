// Filling the placeholders of one XML part of a package, per paragraph.
//
// A paragraph runs from a "<w:p" start tag (followed by a non-word character;
// an empty <w:p/> holds nothing) to its matching "</w:p>". A paragraph may
// hold other paragraphs, as text boxes and shapes with text do, in the
// drawing and again in its VML fallback: each nested paragraph is filled as
// a paragraph of its own, and the outer one from its own text elements only,
// those before and after the nested content, so no text moves from one
// paragraph to another. A paragraph that nests nothing is filled as the
// nearest-"</w:p>" rule alone would fill it.
//
// The text elements of a paragraph are <w:t ...>text</w:t> (a self-closing
// <w:t/> holds no text and is left alone). A paragraph is filled in pieces:
// a piece is the text elements between two marks, the run elements that show
// something other than text (tabs, breaks, drawings and objects, symbols,
// note marks, field characters and the like), so text keeps its place
// between them. The texts of a piece are joined and filled as one text, so a
// placeholder split over several runs is found; markup that shows nothing
// (run properties, bookmarks, proofing marks, comment ranges, revision
// marks) never parts a piece. A piece whose filled text differs gets the
// whole text in its first text element and empty later ones; every other
// byte of the part is copied unchanged. A placeholder that spans a mark
// stays as written. A value's line breaks and tabs become <w:br/> and
// <w:tab/> of the run that holds it (render_text.h, ValueForm::kRunText).
//
// Word fields are left as they stand: a complex field (from its "begin"
// w:fldChar to its matching "end", nesting counted, even across paragraphs)
// and a w:fldSimple element. The text elements inside them, the field's
// shown result, are neither joined nor moved nor filled, and a field parts
// the pieces around it. A part without any paragraph is filled as one whole
// text, markup included, its values written as character data. Unbalanced
// markup is tolerated: a stray "</w:p>" is ordinary text and a paragraph
// that is never closed is not filled (the complete paragraphs inside it
// are).
//
// Every search moves forward through the part and nothing is read again, so
// the time grows linearly with the part's size whatever its markup.
//
// Thread-safe: a pure function. Warnings come in the order of the
// paragraphs' start tags.
#ifndef BLANKO_GENERATION_DOCX_FILL_PART_H_
#define BLANKO_GENERATION_DOCX_FILL_PART_H_

#include <string_view>

#include "generation/docx/render_text.h"

namespace docx {

// Returns the part's new text and the warnings of its placeholders in order.
RenderedText fill_part(std::string_view part, const ValueMap& context);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILL_PART_H_
