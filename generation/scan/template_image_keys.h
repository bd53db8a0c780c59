// The keys of a template's picture placeholders, for the template scan.
//
// One narrow entry point between the scan and the picture-placeholder
// finder, so that the scan can be built and tested on its own. For now it
// answers no keys: the finder that reads the pictures' alternative texts is
// wired in here once it exists, and nothing else in the scan changes.
// Never fails: a package it cannot read gives no keys. Thread-safe.
#ifndef BLANKO_GENERATION_SCAN_TEMPLATE_IMAGE_KEYS_H_
#define BLANKO_GENERATION_SCAN_TEMPLATE_IMAGE_KEYS_H_

#include <filesystem>
#include <set>
#include <string>

namespace scan {

std::set<std::string> template_image_keys(const std::filesystem::path& template_path);

}  // namespace scan

#endif  // BLANKO_GENERATION_SCAN_TEMPLATE_IMAGE_KEYS_H_
