// Raw Deflate compression through one reusable compressor state.
//
// A Deflater holds its compressor and its output buffer for its whole life,
// so compressing the many entries of a package allocates nothing once the
// buffer has grown to the largest entry's bound, and the buffer is never
// cleared before the compressor writes it. The output of compress() is
// a view into that buffer, valid until the next call or the Deflater's end.
// The level is that of zlib (1 to 9; 6 is what every package is written at)
// and the compressed size comes out close to zlib's at the same level.
//
// Movable, not copyable, not thread-safe: one Deflater per writer.
// Errors: a short Russian text.
#ifndef BLANKO_ZIP_DEFLATER_H_
#define BLANKO_ZIP_DEFLATER_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "zip/byte_buffer.h"

struct libdeflate_compressor;

namespace zip {

class Deflater {
 public:
  static base::Result<Deflater> create(int level);

  base::Result<std::string_view> compress(std::string_view data);

  // Gives the output buffer back when it holds more than `keep` bytes, so a
  // one-off large entry does not pin its memory for the Deflater's life.
  void trim(size_t keep);

 private:
  struct Free {
    void operator()(libdeflate_compressor* c) const;
  };
  explicit Deflater(libdeflate_compressor* c) : compressor_(c) {}

  std::unique_ptr<libdeflate_compressor, Free> compressor_;
  ByteBuffer out_;
};

}  // namespace zip

#endif  // BLANKO_ZIP_DEFLATER_H_
