// The template scan: brings a document class in line with its template.
//
// scan_template converts the template's tagged content controls in the
// template file itself, collects the keys of its text and picture
// placeholders, names existing fields from the add-in's field catalogue,
// turns fields behind picture placeholders into picture fields, adds a field
// for every new key (a computed one where the key asks for it: a name in
// another case, a sum in words, a formatted date), stores the template path
// and, for a class without a file-name rule, a guessed rule. A blank
// placeholder names no field and is skipped. The template path is stored
// first, on its own; the labels, picture types, new fields and rule are
// then stored in one transaction, so a scan that fails there stores none of
// them. A second scan of an unchanged template adds nothing. The template is
// checked first as generation checks it (a Word document or template, every
// XML part well-formed) and is rewritten only when the whole scan has
// succeeded: the converted package is written beside it first and moved
// over it after the transaction, so a scan that answers an error leaves it
// byte for byte as it was. A template that the user may not write is not
// rewritten: converting its controls fails before anything is stored.
// Working files left beside the template by a crash more than an hour ago
// are deleted.
//
// Runs on the calling thread with its own read-write catalogue connection.
// Errors: Russian texts, passed on unchanged from the catalogue and the
// package operations, and the scan's own.
#ifndef BLANKO_GENERATION_SCAN_SCAN_TEMPLATE_H_
#define BLANKO_GENERATION_SCAN_SCAN_TEMPLATE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "core/models.h"

namespace scan {

using LabelMap = std::map<std::string, std::string>;

// The label of `key` in `labels`; else, for a key ending in digits whose
// base (the key without them) has a label, that label, a space and the
// digits; else nothing.
std::optional<std::string> catalog_label_for(std::string_view key, const LabelMap& labels);

// A file-name rule from the number and party keys among `known`, or "".
std::string guess_pattern(const std::set<std::string>& known);

// `path`: the template to scan; missing or blank, the class's own.
base::Result<models::ScanSummary> scan_template(int64_t class_id,
                                                const std::optional<std::string>& path);

}  // namespace scan

#endif  // BLANKO_GENERATION_SCAN_SCAN_TEMPLATE_H_
