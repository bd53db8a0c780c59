// The package that picture replacement edits: a zip::Package (entries by
// name, in order; replacing keeps an entry's place, a new one goes to the
// end, removing one keeps the order of the rest), with the few ways of
// reading and writing it that this module needs.
//
// write_package rewrites a file in place through a working package in the
// same folder (docx/temp_package.h names it, so a crash's leftover is swept
// like any other), written whole and then moved over the file in one rename
// (base/replace_file.h); a file behind symbolic links is replaced where it
// lies. After a failed write the working package is deleted; after a failed
// rename it stays for the sweep.
//
// Not thread-safe; a Package is a plain value. Errors: the system's or the
// ZIP layer's text, without a lead-in.
#ifndef BLANKO_GENERATION_IMAGES_PACKAGE_H_
#define BLANKO_GENERATION_IMAGES_PACKAGE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "zip/package.h"

namespace image_placeholders {

using Package = zip::Package;

// The content of the entry named `name`; nothing when the package has no
// such entry; an error when it cannot be read.
base::Result<std::optional<std::string>> entry_content(const Package& package, std::string_view name);

base::Result<Package> read_package(const std::filesystem::path& path);

base::Status write_package(const Package& package, const std::filesystem::path& path);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PACKAGE_H_
