#include "generation/images/package.h"

#include <system_error>

#include "core/paths.h"
#include "zip/dos_time.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace image_placeholders {

const std::string* Package::find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void Package::put(std::string name, std::string bytes) {
  if (const auto it = index_.find(name); it != index_.end()) {
    entries_[it->second].second = std::move(bytes);
    return;
  }
  index_.emplace(name, entries_.size());
  entries_.emplace_back(std::move(name), std::move(bytes));
}

void Package::remove(std::string_view name) {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

base::Result<Package> read_package(const std::filesystem::path& path) {
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return base::Error(bytes.error());
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return base::Error(reader.error());
  Package package;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const zip::ZipEntry& entry = reader->entries()[i];
    auto data = reader->open_entry(i);
    if (!data.ok()) return base::Error(data.error());
    if (entry.is_directory()) continue;
    auto content = reader->read(i, *data);
    if (!content.ok()) return base::Error(content.error());
    package.put(entry.name, std::move(content).value());
  }
  return package;
}

base::Status write_package(const Package& package, const std::filesystem::path& path) {
  const std::filesystem::path temp = path.parent_path() / ("blanko_images_" + paths::random_token(8) + ".docx");
  {
    auto writer = zip::ZipWriter::create(temp, zip::dos_time_now());
    if (!writer.ok()) return base::Error(writer.error());
    for (const auto& [name, bytes] : package.entries()) {
      if (auto st = writer->start_file(name); !st.ok()) return st;
      if (auto st = writer->write(bytes); !st.ok()) return st;
    }
    if (auto st = writer->finish(); !st.ok()) return st;
  }
  std::error_code ec;
  std::filesystem::copy_file(temp, path, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return base::Error(ec.message());
  std::filesystem::remove(temp, ec);
  return {};
}

}  // namespace image_placeholders
