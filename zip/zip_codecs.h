// Decompression of ZIP entry data: stored, Deflate, BZIP2, XZ and Zstandard.
//
// The output is bounded by the size the archive declares for the entry: a
// stream that would inflate past it is an error, so a hostile archive never
// makes the decoder allocate more than `expected_size` bytes (and that size is
// itself bounded by the reader). Deflate data whose declared size is
// plausible for its compressed size is decoded in one call into a buffer of
// exactly that size; anything else, and any stream that fails there, goes
// through the streaming decoders, which grow their buffer only as data comes
// out and name what is wrong. decompress_to writes into memory the caller
// sized, so nothing is zero-filled first. Thread-safe: each thread keeps its own
// whole-buffer decoder.
// Errors: a short text naming what is wrong with the data.
#ifndef BLANKO_ZIP_ZIP_CODECS_H_
#define BLANKO_ZIP_ZIP_CODECS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zip {

// Compression methods of the ZIP format that the reader understands.
enum class ZipMethod : uint16_t {
  kStored = 0,
  kDeflate = 8,
  kBzip2 = 12,
  kZstd = 93,
  kXz = 95,
};

bool is_supported_method(uint16_t method);

// Decodes `data`, which must expand to exactly `expected_size` bytes.
// REQUIRES: is_supported_method(method).
base::Result<std::string> decompress(uint16_t method, std::string_view data,
                                     uint64_t expected_size);

// As decompress, into `out`, whose storage is reused: reading many entries
// through one buffer allocates only when an entry outgrows it. On failure
// `out` holds unspecified bytes.
base::Status decompress_into(uint16_t method, std::string_view data, uint64_t expected_size,
                             std::string& out);

// Whether a buffer of the declared size may be taken before decoding:
// stored data of that size, or Deflate data that can expand to it and that
// the whole-buffer decoder takes. For anything else decompress, whose
// buffer grows only as data comes out, keeps a tiny hostile input from
// earning a large buffer.
bool sized_up_front(uint16_t method, std::string_view data, uint64_t expected_size);

// As decompress, into `out`, which has exactly the expected size; every
// byte of it is written, none is cleared first. Deflate data of a plausible
// size is decoded straight into it. On failure `out` holds unspecified bytes.
base::Status decompress_to(uint16_t method, std::string_view data, std::span<char> out);

// The CRC-32 of ZIP headers.
uint32_t crc32(std::string_view data);

// Raw Deflate (no zlib header) at the given level, as ZIP entries hold it,
// through zlib in one call; the writer uses a Deflater (deflater.h).
base::Result<std::string> deflate_raw(std::string_view data, int level);

}  // namespace zip

#endif  // BLANKO_ZIP_ZIP_CODECS_H_
