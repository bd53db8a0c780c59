// Picture placeholders of a generated document: the pictures whose
// alternative text is one whole "{{ key }}" placeholder take the photo that
// the value context names for that key.
//
// place_pictures does this in a package held in memory; it reads only the
// main part, the relationship parts and the content types, and changes the
// package only when at least one picture was prepared.
// apply_image_placeholders rewrites the package at `path` in place (through
// a temporary package, package.h) when at least one picture was prepared;
// otherwise the file is not touched. Each picture is fitted to its frame
// (fit_picture.h). A picture part used by that placeholder alone is replaced
// by the JPEG; one that anything else still uses (another placeholder, a
// picture that is no placeholder, a header or footer, any relationship of
// the package) stays, and the photo goes into a new part with a new
// relationship. Problems with single pictures become warnings and leave that
// placeholder as it was; only a failure to read or rewrite the package as a
// whole is an error. Runs on the calling thread; keeps no state between calls.
#ifndef BLANKO_GENERATION_IMAGES_IMAGE_PLACEHOLDERS_H_
#define BLANKO_GENERATION_IMAGES_IMAGE_PLACEHOLDERS_H_

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "core/models.h"
#include "generation/values/context.h"
#include "zip/package.h"

namespace image_placeholders {

struct Placed {
  std::vector<std::string> warnings;  // in the order they arose
  bool changed = false;               // whether any picture was put in
};

// The pictures placed in `package`, or the error text of a package that
// could not be processed (the package is then unchanged).
base::Result<Placed> place_pictures(zip::Package& package, const std::vector<models::FieldInfo>& fields,
                                    const context::ValueMap& context);

// The warnings of the pictures that could not be placed, in the order they
// arose, or the error text of a package that could not be processed.
base::Result<std::vector<std::string>> apply_image_placeholders(
    const std::filesystem::path& path, const std::vector<models::FieldInfo>& fields,
    const context::ValueMap& context);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_IMAGE_PLACEHOLDERS_H_
