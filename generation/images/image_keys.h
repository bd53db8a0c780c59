// The picture keys of a template: the distinct keys of the picture
// placeholders of its word/document.xml (discovery.h), and the page command
// that lists them for a class.
//
// Thread-safe: calls share nothing but the module's read-only expressions.
#ifndef BLANKO_GENERATION_IMAGES_IMAGE_KEYS_H_
#define BLANKO_GENERATION_IMAGES_IMAGE_KEYS_H_

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "zip/package.h"

namespace image_placeholders {

// The keys of the .docx file at `path`, or a short text when the file, the
// archive or its main part cannot be read. A missing main part or
// relationships part reads as empty text and gives no keys.
base::Result<std::set<std::string>> find_image_placeholders(const std::filesystem::path& path);

// As find_image_placeholders, with every failure giving the empty set.
std::set<std::string> find_image_keys(const std::filesystem::path& path);

// The keys of a package already in memory, or a short text when its main
// part cannot be read.
base::Result<std::set<std::string>> find_package_image_keys(const zip::Package& package);

// The command: the picture keys of the class's template sorted by their
// bytes; empty when the template path is blank or names nothing. Errors:
// the catalogue's texts only.
base::Result<std::vector<std::string>> image_keys(int64_t class_id);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_IMAGE_KEYS_H_
