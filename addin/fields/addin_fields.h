// The add-in's field catalogue in one include: the built-in field table, the
// user's custom fields, the catalogue document with its statistics and label
// map, and what a key says about itself (picture label, field-type hint).
// See the included headers for each component's contract.
#ifndef BLANKO_ADDIN_FIELDS_ADDIN_FIELDS_H_
#define BLANKO_ADDIN_FIELDS_ADDIN_FIELDS_H_

#include "addin/fields/builtin_fields.h"
#include "addin/fields/catalog.h"
#include "addin/fields/custom_fields.h"
#include "addin/fields/picture_keys.h"

#endif  // BLANKO_ADDIN_FIELDS_ADDIN_FIELDS_H_
