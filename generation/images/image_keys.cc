/*
 * Lists the distinct picture keys of a .docx, starting from a class id, a file path or an open
 * package. image_keys looks up the class's template path and calls find_image_keys, which turns
 * the errors of find_image_placeholders into an empty set. That function reads the archive and
 * passes the package to find_package_image_keys, where both XML parts go through read_text before
 * find_placeholders pairs them.
 */
#include "generation/images/image_keys.h"

#include <optional>
#include <system_error>

#include "base/keep_freed_memory.h"
#include "base/utf8.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/paths.h"
#include "generation/images/discovery.h"
#include "zip/read_file.h"
#include "zip/package.h"

namespace image_placeholders {
namespace {

// The entry named exactly `name` as UTF-8 text: empty when the package has
// no such entry or it cannot be opened; an error when it cannot be read.
base::Result<std::string> read_text(const zip::Package& package, std::string_view name) {
  const std::optional<size_t> index = package.find(name);
  if (!index || !package.check(*index).ok()) return std::string();
  std::string buffer;
  auto text = package.read(*index, buffer);
  if (!text.ok()) return base::Error(text.error());
  // Invalid UTF-8 is an error here, whereas place_pictures repairs it and goes on.
  if (!base::is_valid_utf8(*text)) return base::Error("«" + std::string(name) + "» не в UTF-8");
  // Copied out because the read was given a local buffer, which ends with this function.
  return std::string(*text);
}

}  // namespace

base::Result<std::set<std::string>> find_package_image_keys(const zip::Package& package) {
  auto document = read_text(package, "word/document.xml");
  if (!document.ok()) return base::Error(document.error());
  auto rels = read_text(package, "word/_rels/document.xml.rels");
  if (!rels.ok()) return base::Error(rels.error());
  std::set<std::string> keys;
  for (Placeholder& p : find_placeholders(*document, rels_targets(*rels).targets_by_id)) {
    // The set drops repeats by exact bytes, so "Photo1" and "photo1" remain two keys.
    keys.insert(std::move(p.key));
  }
  return keys;
}

base::Result<std::set<std::string>> find_image_placeholders(const std::filesystem::path& path) {
  auto bytes = zip::read_archive(path);
  if (!bytes.ok()) return base::Error(bytes.error());
  auto package = zip::Package::open(std::move(bytes).value());
  if (!package.ok()) return base::Error(package.error());
  return find_package_image_keys(*package);
}

std::set<std::string> find_image_keys(const std::filesystem::path& path) {
  auto keys = find_image_placeholders(path);
  return keys.ok() ? std::move(keys).value() : std::set<std::string>{};
}

base::Result<std::vector<std::string>> image_keys(int64_t class_id) {
  // Declared first so that it is destroyed last, on every return path.
  const base::ReleaseExcessFreedMemory release;  // once the template's package is freed
  std::filesystem::path template_path;
  {
    // The inner block closes the catalogue before the template is read; only the path outlives it.
    auto db = catalogue::open_db();
    if (!db.ok()) return base::Error(db.error());
    auto cls = catalogue::get_class(*db, class_id);
    if (!cls.ok()) return base::Error(cls.error());
    template_path = paths::normalize_user_path(cls->template_path);
  }
  std::error_code ec;
  // With the error_code overload a failed lookup does not throw: it counts as a missing file and
  // gives an empty list.
  if (template_path.empty() || !std::filesystem::exists(template_path, ec)) {
    return std::vector<std::string>{};
  }
  const std::set<std::string> keys = find_image_keys(template_path);  // std::set orders by bytes
  return std::vector<std::string>(keys.begin(), keys.end());
}

}  // namespace image_placeholders
