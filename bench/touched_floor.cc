/*
 * Rewrites a ZIP archive entry by entry, unpacking as little as it can. Deflated entries outside
 * the touched set are passed on still compressed, while touched and stored ones go to the writer
 * as plain content. The output is put in place only after the whole archive is written.
 */
#include "bench/touched_floor.h"

#include <libdeflate.h>

#include "base/unnamed_file.h"
#include "zip/dos_time.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace bench {

void TouchedFloor::Free::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

// The allocation can return null, which run checks before using it.
TouchedFloor::TouchedFloor(std::set<std::string> touched)
    : touched_(std::move(touched)), decompressor_(libdeflate_alloc_decompressor()) {}

// The decompressor and content_ are reused between entries and runs, so one object must not run on
// two threads at once.
base::Status TouchedFloor::run(const std::filesystem::path& template_path, const std::filesystem::path& output) {
  if (!decompressor_) return base::Error("libdeflate could not start");
  auto bytes = zip::read_archive(template_path);
  if (!bytes.ok()) return base::Error(bytes.error());
  auto reader = zip::ZipReader::open(bytes->view());
  if (!reader.ok()) return base::Error(reader.error());
  // Written and put in place as the program writes every document.
  auto file = base::UnnamedFile::create(output, output.parent_path() / ("." + output.filename().string() + ".tmp"));
  if (!file.ok()) return base::Error("the output does not open: " + file.error().message());
  auto writer = zip::ZipWriter::create_on(file->fd(), zip::dos_time_now());
  if (!writer.ok()) return base::Error(writer.error());
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const zip::ZipEntry& e = reader->entries()[i];
    if (e.is_directory()) {
      if (auto st = writer->add_directory(e.name); !st.ok()) return st;
      continue;
    }
    auto data = reader->open_entry(i);
    if (!data.ok()) return base::Error(data.error());
    if (auto st = writer->start_file(e.name); !st.ok()) return st;
    // In the ZIP format method 8 is Deflate and 0 is stored; other methods are refused below.
    const bool deflated = e.method == 8;
    if (deflated && !touched_.contains(e.name)) {
      // The recorded CRC and size go along because the content is never unpacked here to compute
      // them.
      if (auto st = writer->write_deflated(*data, e.crc32, e.uncompressed_size); !st.ok()) return st;
      continue;
    }
    if (e.method == 0) {
      content_.assign(data->data(), data->size());
    } else if (deflated) {
      // Resized only when too small, so a 900-byte entry after a 5,000-byte one leaves old bytes
      // behind it; the substr below cuts them off.
      if (content_.size() < e.uncompressed_size) content_.resize(e.uncompressed_size);
      size_t produced = 0;
      // libdeflate also succeeds when the output is shorter than the space given, hence the
      // comparison of produced.
      if (libdeflate_deflate_decompress(decompressor_.get(), data->data(), data->size(), content_.data(),
                                        e.uncompressed_size, &produced) != LIBDEFLATE_SUCCESS ||
          produced != e.uncompressed_size) {
        return base::Error("entry " + e.name + " does not inflate");
      }
    } else {
      return base::Error("entry " + e.name + " is neither stored nor Deflate");
    }
    if (auto st = writer->write(std::string_view(content_).substr(0, e.uncompressed_size)); !st.ok()) return st;
  }
  // finish has to precede commit, or the file would appear under its final name incomplete.
  if (auto st = writer->finish(); !st.ok()) return st;
  if (auto placed = file->commit(); !placed.ok()) return base::Error("the output is not put in place: " + placed.error().message());
  return {};
}

}  // namespace bench
