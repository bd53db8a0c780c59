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
// <w:t/> holds no text and is left alone). Their texts are joined and
// searched as one text, so a placeholder split over several runs (by
// formatting, proofing marks, bookmarks, revision marks, hyperlinks or
// content controls) is found. Each placeholder is filled where it stands:
// its value goes into the text element that holds its first character, at
// that place, so it takes that run's formatting and stays inside that run's
// enclosing elements; the placeholder's characters in later text elements
// are removed, and every other character stays in its own text element. A
// text element whose new text begins or ends with white space is given
// xml:space="preserve". A paragraph without placeholders keeps its bytes.
//
// Marks are the run elements that show something other than text (tabs,
// breaks, drawings and objects, symbols, hyphens, note and comment marks,
// field characters and the like), equations, simple fields' edges and the
// edges of paragraphs held inside a paragraph. A placeholder that spans a
// mark is left as written, and so is one in a field's instruction (the
// text between a complex field's "begin" and "separate" characters, nesting
// counted and across paragraphs, and a simple field's w:instr) or in an
// equation: each gives the warning "Поле «key» не заполнено: …" that says
// why. A field's shown result is filled like other text; its instruction
// is never changed. A value's line breaks and tabs become <w:br/> and
// <w:tab/> of the run that holds it (render_text.h, ValueForm::kRunText).
//
// A part without any paragraph is filled as one whole text, markup
// included, its values written as character data. Unbalanced markup is
// tolerated: a stray "</w:p>" is ignored and a paragraph that is never
// closed is not filled (the complete paragraphs inside it are). Tags are
// read with next_tag (xml_tree.h), quoted attribute values skipped.
//
// Every search moves forward through the part and nothing is read again, so
// the time grows linearly with the part's size whatever its markup.
//
// Thread-safe: pure functions. Warnings come in the order of the
// paragraphs' start tags, and within a paragraph in the order of the
// placeholders.
#ifndef BLANKO_GENERATION_DOCX_FILL_PART_H_
#define BLANKO_GENERATION_DOCX_FILL_PART_H_

#include <string>
#include <string_view>
#include <vector>

#include "generation/docx/render_text.h"

namespace docx {

// Returns the part's new text and the warnings of its placeholders in order.
RenderedText fill_part(std::string_view part, const ValueMap& context);

struct PartKeys {
  // The keys of the placeholders fill_part fills in the part's paragraphs,
  // in order, with repeats.
  std::vector<std::string> keys;
  // Whether any paragraph has text.
  bool paragraph_text = false;
};

PartKeys placeholder_keys(std::string_view part);

}  // namespace docx

#endif  // BLANKO_GENERATION_DOCX_FILL_PART_H_
