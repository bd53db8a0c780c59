// A .docx package held in memory for rewriting: its file entries by name, in
// order. Replacing an entry keeps its place, a new one goes to the end,
// removing one keeps the order of the rest. Directory entries are not kept.
//
// read_package and write_package move a package between memory and a file;
// write_package rewrites the file in place through a temporary package
// "blanko_images_" + 8 hexadecimal digits + ".docx" in the same folder,
// written whole, copied over the file and then deleted (a failure to delete
// is ignored; after a failed write or copy the temporary package stays).
//
// Not thread-safe; a Package is a plain value. Errors: the system's or the
// ZIP layer's text, without a lead-in.
#ifndef BLANKO_GENERATION_IMAGES_PACKAGE_H_
#define BLANKO_GENERATION_IMAGES_PACKAGE_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/result.h"

namespace image_placeholders {

class Package {
 public:
  using Entry = std::pair<std::string, std::string>;  // name, bytes

  bool contains(std::string_view name) const { return index_.count(std::string(name)) > 0; }
  // Null when the package has no entry of that name.
  const std::string* find(std::string_view name) const;
  void put(std::string name, std::string bytes);
  void remove(std::string_view name);
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

base::Result<Package> read_package(const std::filesystem::path& path);

base::Status write_package(const Package& package, const std::filesystem::path& path);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_PACKAGE_H_
