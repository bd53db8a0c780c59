/*
 * Does the least unpack-and-repack work a package allows, for a caller to put a clock around. The
 * constructor sets up both zlib streams once; `run` then resets them for each entry and passes the
 * bytes through `content_` into `packed_`, which the next entry overwrites. The first entry that
 * fails ends the run with an error.
 */
#include "bench/fill_floor.h"

#include <zlib.h>

#include <string>

#include "zip/read_file.h"
#include "zip/zip_reader.h"

namespace bench {

FillFloor::FillFloor() {
  ready_ = inflateInit2(&in_, -MAX_WBITS) == Z_OK;
  // `ready_` stands last so that the deflate set-up runs even when the inflate set-up failed.
  // Negative window bits select raw Deflate without zlib's own header, the form ZIP entries hold.
  ready_ = deflateInit2(&out_, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK && ready_;
}

FillFloor::~FillFloor() {
  inflateEnd(&in_);
  deflateEnd(&out_);
}

base::Result<uint64_t> FillFloor::run(const std::filesystem::path& template_path) {
  if (!ready_) return base::Error("zlib could not start");
  auto bytes = zip::read_archive(template_path);
  if (!bytes.ok()) return base::Error(bytes.error());
  auto reader = zip::ZipReader::open(bytes->view());
  if (!reader.ok()) return base::Error(reader.error());
  z_stream& in = in_;
  z_stream& out = out_;
  std::string& content = content_;
  std::string& packed = packed_;
  uint64_t total = 0;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const zip::ZipEntry& e = reader->entries()[i];
    if (e.is_directory()) continue;
    auto data = reader->open_entry(i);
    if (!data.ok()) return base::Error(data.error());
    content.resize(e.uncompressed_size);
    if (e.method == 0) {
      content.assign(data->data(), data->size());
    } else if (e.method == 8) {
      inflateReset(&in);
      in.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data->data()));
      in.avail_in = static_cast<uInt>(data->size());
      in.next_out = reinterpret_cast<Bytef*>(content.data());
      in.avail_out = static_cast<uInt>(content.size());
      // The buffer has exactly the declared size: an entry that inflates to more never reaches the
      // stream's end, and one that inflates to less leaves `avail_out` above zero.
      if (inflate(&in, Z_FINISH) != Z_STREAM_END || in.avail_out != 0) {
        return base::Error("entry " + e.name + " does not inflate");
      }
    } else {
      return base::Error("entry " + e.name + " is neither stored nor Deflate");
    }
    if (crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()) != e.crc32) {
      return base::Error("entry " + e.name + " fails its CRC");
    }
    deflateReset(&out);
    // `deflateBound` covers the worst case, so a single call with Z_FINISH has room to end the
    // stream.
    packed.resize(deflateBound(&out, static_cast<uLong>(content.size())));
    out.next_in = reinterpret_cast<Bytef*>(content.data());
    out.avail_in = static_cast<uInt>(content.size());
    out.next_out = reinterpret_cast<Bytef*>(packed.data());
    out.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&out, Z_FINISH) != Z_STREAM_END) return base::Error("entry " + e.name + " does not deflate");
    total += content.size();
  }
  return total;
}

}  // namespace bench
