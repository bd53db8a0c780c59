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
  const size_t bound = libdeflate_deflate_compress_bound(compressor_.get(), data.size());
  if (out_.size() < bound) out_.resize(bound);
  const size_t n =
      libdeflate_deflate_compress(compressor_.get(), data.data(), data.size(), out_.data(), out_.size());
  if (n == 0) return base::Error("ошибка сжатия Deflate");
  return std::string_view(out_.data(), n);
}

void Deflater::trim(size_t keep) {
  if (out_.size() > keep) std::string().swap(out_);
}

}  // namespace zip
