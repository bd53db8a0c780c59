/*
 * Creates the ZIP file, writes the entries one after another in the given order and finishes the
 * archive; the first failure is returned at once, without finishing.
 */
#include "bench/write_package.h"

#include "zip/dos_time.h"
#include "zip/zip_writer.h"

namespace bench {

base::Status write_package(const std::filesystem::path& path, const PackageEntries& entries) {
  auto writer = zip::ZipWriter::create(path, zip::dos_time_now());
  if (!writer.ok()) return base::Error(writer.error());
  for (const auto& [name, content] : entries) {
    if (auto st = writer->start_file(name); !st.ok()) return st;
    if (auto st = writer->write(content); !st.ok()) return st;
  }
  return writer->finish();
}

}  // namespace bench
