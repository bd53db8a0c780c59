#include "generation/images/image_keys.h"

#include <optional>
#include <system_error>

#include "base/utf8.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/paths.h"
#include "generation/images/discovery.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"

namespace image_placeholders {
namespace {

// The entry named exactly `name` as UTF-8 text: empty when the archive has
// no such entry or it cannot be opened; an error when it cannot be read.
base::Result<std::string> read_text(const zip::ZipReader& reader, std::string_view name) {
  for (size_t i = 0; i < reader.entries().size(); ++i) {
    if (reader.entries()[i].name != name) continue;
    auto data = reader.open_entry(i);
    if (!data.ok()) return std::string();
    auto text = reader.read(i, *data);
    if (!text.ok()) return base::Error(text.error());
    if (!base::is_valid_utf8(*text)) return base::Error("«" + std::string(name) + "» не в UTF-8");
    return text;
  }
  return std::string();
}

}  // namespace

base::Result<std::set<std::string>> find_image_placeholders(const std::filesystem::path& path) {
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return base::Error(bytes.error());
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return base::Error(reader.error());
  auto document = read_text(*reader, "word/document.xml");
  if (!document.ok()) return base::Error(document.error());
  auto rels = read_text(*reader, "word/_rels/document.xml.rels");
  if (!rels.ok()) return base::Error(rels.error());
  std::set<std::string> keys;
  for (Placeholder& p : find_placeholders(*document, rels_targets(*rels).targets_by_id)) {
    keys.insert(std::move(p.key));
  }
  return keys;
}

std::set<std::string> find_image_keys(const std::filesystem::path& path) {
  auto keys = find_image_placeholders(path);
  return keys.ok() ? std::move(keys).value() : std::set<std::string>{};
}

base::Result<std::vector<std::string>> image_keys(int64_t class_id) {
  std::filesystem::path template_path;
  {
    auto db = catalogue::open_db();
    if (!db.ok()) return base::Error(db.error());
    auto cls = catalogue::get_class(*db, class_id);
    if (!cls.ok()) return base::Error(cls.error());
    template_path = paths::normalize_user_path(cls->template_path);
  }
  std::error_code ec;
  if (template_path.empty() || !std::filesystem::exists(template_path, ec)) {
    return std::vector<std::string>{};
  }
  const std::set<std::string> keys = find_image_keys(template_path);  // std::set orders by bytes
  return std::vector<std::string>(keys.begin(), keys.end());
}

}  // namespace image_placeholders
