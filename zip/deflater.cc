/*
 * Runs libdeflate over whole inputs, with an output buffer sized for the worst case before each
 * call.
 */
#include "zip/deflater.h"

#include <libdeflate.h>

namespace zip {

void Deflater::Free::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

base::Result<Deflater> Deflater::create(int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  if (c == nullptr) return base::Error("не удалось начать сжатие Deflate");
  return Deflater(c);
}

base::Result<std::string_view> Deflater::compress(std::string_view data) {
  // The bound covers the largest output this input can give, so the compressor has room even for
  // data that does not shrink.
  const size_t bound = libdeflate_deflate_compress_bound(compressor_.get(), data.size());
  const std::span<char> out = out_.resize_for_overwrite(bound);
  const size_t n = libdeflate_deflate_compress(compressor_.get(), data.data(), data.size(), out.data(), out.size());
  if (n == 0) return base::Error("ошибка сжатия Deflate");
  return std::string_view(out.data(), n);
}

void Deflater::trim(size_t keep) {
  // Assigning an empty buffer frees the storage, which ends any view compress() returned.
  if (out_.capacity() > keep) out_ = ByteBuffer();
}

}  // namespace zip
