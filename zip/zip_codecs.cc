#include "zip/zip_codecs.h"

#include <bzlib.h>
#include <libdeflate.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <memory>

#include "zip/zip_reader.h"

namespace zip {
namespace {

constexpr uint64_t kInitialOutput = 1 << 16;
constexpr size_t kMaxChunk = 1u << 30;  // the 32-bit counters of zlib and bzip2
constexpr char kTooLong[] = "распакованные данные длиннее заявленного размера";
constexpr char kTooShort[] = "распакованные данные короче заявленного размера";

// Output buffer that grows toward the declared size plus one byte: a decoder
// that fills the extra byte has proved the data longer than declared.
class BoundedOutput {
 public:
  // Starts at a size the input plausibly expands to, so honest data needs
  // few reallocations while a tiny hostile input never earns a large buffer.
  BoundedOutput(uint64_t expected, size_t input_size) : expected_(expected) {
    const uint64_t plausible = std::max<uint64_t>(kInitialOutput, uint64_t{input_size} * 16);
    out_.resize(static_cast<size_t>(std::min(expected + 1, plausible)));
  }
  // Free space for the decoder: never empty, at most kMaxChunk bytes. The
  // buffer may move when it grows, so the start and the size are handed out
  // together and are valid until the next call.
  struct Space {
    char* data;
    size_t size;
  };
  Space space() {
    if (used_ == out_.size()) {
      out_.resize(static_cast<size_t>(std::min<uint64_t>(expected_ + 1, out_.size() * 2)));
    }
    return {out_.data() + used_, std::min(out_.size() - used_, kMaxChunk)};
  }
  void advance(size_t n) { used_ += n; }
  bool overflowed() const { return used_ > expected_; }
  base::Result<std::string> take() {
    if (overflowed()) return base::Error(kTooLong);
    if (used_ != expected_) return base::Error(kTooShort);
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  uint64_t expected_;
  size_t used_ = 0;
  std::string out_;
};

base::Result<std::string> inflate_raw(std::string_view data, uint64_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return base::Error("не удалось начать распаковку Deflate");
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  size_t in_left = data.size();
  BoundedOutput out(expected, data.size());
  while (!out.overflowed()) {
    const uInt in_chunk = static_cast<uInt>(std::min(in_left, kMaxChunk));
    const BoundedOutput::Space space = out.space();
    const uInt room = static_cast<uInt>(space.size);
    z.avail_in = in_chunk;
    z.next_out = reinterpret_cast<Bytef*>(space.data);
    z.avail_out = room;
    const int rc = inflate(&z, Z_NO_FLUSH);
    in_left -= in_chunk - z.avail_in;
    out.advance(room - z.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR) return base::Error("данные Deflate оборваны");
    if (rc != Z_OK) {
      return base::Error(std::string("повреждённые данные Deflate") +
                         (z.msg ? std::string(" (") + z.msg + ")" : ""));
    }
  }
  return out.take();
}

base::Result<std::string> bunzip(std::string_view data, uint64_t expected) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return base::Error("не удалось начать распаковку BZIP2");
  std::unique_ptr<bz_stream, int (*)(bz_stream*)> guard(&s, BZ2_bzDecompressEnd);
  s.next_in = const_cast<char*>(data.data());
  size_t in_left = data.size();
  BoundedOutput out(expected, data.size());
  while (!out.overflowed()) {
    const unsigned in_chunk = static_cast<unsigned>(std::min(in_left, kMaxChunk));
    const BoundedOutput::Space space = out.space();
    const unsigned room = static_cast<unsigned>(space.size);
    s.avail_in = in_chunk;
    s.next_out = space.data;
    s.avail_out = room;
    const int rc = BZ2_bzDecompress(&s);
    const size_t consumed = in_chunk - s.avail_in;
    const size_t produced = room - s.avail_out;
    in_left -= consumed;
    out.advance(produced);
    if (rc == BZ_STREAM_END) break;
    if (rc != BZ_OK) return base::Error("повреждённые данные BZIP2");
    if (consumed == 0 && produced == 0) return base::Error("данные BZIP2 оборваны");
  }
  return out.take();
}

base::Result<std::string> unxz(std::string_view data, uint64_t expected) {
  lzma_stream s = LZMA_STREAM_INIT;
  // The decoder's own memory is bounded as well as its output.
  if (lzma_stream_decoder(&s, 256u << 20, 0) != LZMA_OK) {
    return base::Error("не удалось начать распаковку XZ");
  }
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&s, lzma_end);
  s.next_in = reinterpret_cast<const uint8_t*>(data.data());
  s.avail_in = data.size();
  BoundedOutput out(expected, data.size());
  while (!out.overflowed()) {
    const BoundedOutput::Space space = out.space();
    const size_t room = space.size;
    s.next_out = reinterpret_cast<uint8_t*>(space.data);
    s.avail_out = room;
    const lzma_ret rc = lzma_code(&s, LZMA_FINISH);
    out.advance(room - s.avail_out);
    if (rc == LZMA_STREAM_END) break;
    if (rc == LZMA_OK) continue;
    if (rc == LZMA_MEMLIMIT_ERROR) return base::Error("распаковка XZ требует слишком много памяти");
    if (rc == LZMA_BUF_ERROR) return base::Error("данные XZ оборваны");
    return base::Error("повреждённые данные XZ");
  }
  return out.take();
}

base::Result<std::string> unzstd(std::string_view data, uint64_t expected) {
  std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> ds(ZSTD_createDStream(),
                                                              ZSTD_freeDStream);
  if (!ds) return base::Error("не удалось начать распаковку Zstandard");
  ZSTD_inBuffer in{data.data(), data.size(), 0};
  BoundedOutput out(expected, data.size());
  while (!out.overflowed()) {
    const BoundedOutput::Space space = out.space();
    ZSTD_outBuffer o{space.data, space.size, 0};
    const size_t rc = ZSTD_decompressStream(ds.get(), &o, &in);
    out.advance(o.pos);
    if (ZSTD_isError(rc)) {
      return base::Error(std::string("повреждённые данные Zstandard (") + ZSTD_getErrorName(rc) + ")");
    }
    if (in.pos == in.size) {
      if (rc == 0) break;                                      // every frame is complete
      if (o.pos < o.size) return base::Error("данные Zstandard оборваны");
    }
  }
  return out.take();
}

// An honest Deflate stream expands at most 1032-fold; XML parts expand some
// 5- to 20-fold. A declared size the data can reach and the reader accepts
// (kMaxEntrySize, which bounds the memory any entry may take anyway) is
// decoded in one call into a buffer of that size: growing a buffer step by
// step through the streaming decoder costs many times more for data that
// expands a thousandfold. Other declared sizes take the streaming path.
bool plausible_for_whole_buffer(std::string_view data, uint64_t expected) {
  return expected <= uint64_t{1032} * data.size() + (uint64_t{64} << 10) && expected <= kMaxEntrySize;
}

// The thread's whole-buffer Deflate decoder, made on first use.
libdeflate_decompressor* whole_buffer_decoder() {
  thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  return d.get();
}

// True when `data` inflated to exactly `out.size()` bytes in one call.
bool inflate_whole(std::string_view data, std::span<char> out) {
  libdeflate_decompressor* d = whole_buffer_decoder();
  if (d == nullptr) return false;
  size_t produced = 0;
  return libdeflate_deflate_decompress(d, data.data(), data.size(), out.data(), out.size(),
                                       &produced) == LIBDEFLATE_SUCCESS &&
         produced == out.size();
}

}  // namespace

uint32_t crc32(std::string_view data) { return libdeflate_crc32(0, data.data(), data.size()); }

base::Status decompress_into(uint16_t method, std::string_view data, uint64_t expected_size,
                             std::string& out) {
  if (method == static_cast<uint16_t>(ZipMethod::kDeflate) &&
      plausible_for_whole_buffer(data, expected_size)) {
    out.resize(static_cast<size_t>(expected_size));
    if (inflate_whole(data, out)) return {};
    // Damaged or mis-declared: the streaming decoder names the fault.
  }
  auto decoded = decompress(method, data, expected_size);
  if (!decoded.ok()) return base::Error(decoded.error());
  out = std::move(decoded).value();
  return {};
}

bool sized_up_front(uint16_t method, std::string_view data, uint64_t expected_size) {
  if (method == static_cast<uint16_t>(ZipMethod::kStored)) return data.size() == expected_size;
  return method == static_cast<uint16_t>(ZipMethod::kDeflate) && plausible_for_whole_buffer(data, expected_size);
}

base::Status decompress_to(uint16_t method, std::string_view data, std::span<char> out) {
  if (method == static_cast<uint16_t>(ZipMethod::kStored)) {
    if (data.size() != out.size()) return base::Error("размеры несжатой записи не совпадают");
    std::copy(data.begin(), data.end(), out.begin());
    return {};
  }
  if (method == static_cast<uint16_t>(ZipMethod::kDeflate) && plausible_for_whole_buffer(data, out.size()) &&
      inflate_whole(data, out)) {
    return {};
  }
  // Another method, or damaged or mis-declared Deflate data: the streaming
  // decoders bound the output and name the fault.
  auto decoded = decompress(method, data, out.size());
  if (!decoded.ok()) return base::Error(decoded.error());
  std::copy(decoded->begin(), decoded->end(), out.begin());
  return {};
}

bool is_supported_method(uint16_t method) {
  switch (static_cast<ZipMethod>(method)) {
    case ZipMethod::kStored:
    case ZipMethod::kDeflate:
    case ZipMethod::kBzip2:
    case ZipMethod::kZstd:
    case ZipMethod::kXz:
      return true;
  }
  return false;
}

base::Result<std::string> decompress(uint16_t method, std::string_view data,
                                     uint64_t expected_size) {
  switch (static_cast<ZipMethod>(method)) {
    case ZipMethod::kStored:
      if (data.size() != expected_size) return base::Error("размеры несжатой записи не совпадают");
      return std::string(data);
    case ZipMethod::kDeflate: return inflate_raw(data, expected_size);
    case ZipMethod::kBzip2: return bunzip(data, expected_size);
    case ZipMethod::kZstd: return unzstd(data, expected_size);
    case ZipMethod::kXz: return unxz(data, expected_size);
  }
  return base::Error("неподдерживаемый метод сжатия " + std::to_string(method));
}

base::Result<std::string> deflate_raw(std::string_view data, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return base::Error("не удалось начать сжатие Deflate");
  }
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
  std::string out;
  out.resize(data.size() < kMaxChunk ? deflateBound(&z, static_cast<uLong>(data.size())) : kMaxChunk);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  size_t in_left = data.size();
  size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    const uInt in_chunk = static_cast<uInt>(std::min(in_left, kMaxChunk));
    const uInt room = static_cast<uInt>(std::min(out.size() - used, kMaxChunk));
    z.avail_in = in_chunk;
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    z.avail_out = room;
    const int rc = deflate(&z, in_left == in_chunk ? Z_FINISH : Z_NO_FLUSH);
    in_left -= in_chunk - z.avail_in;
    used += room - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) return base::Error("ошибка сжатия Deflate");
  }
  out.resize(used);
  return out;
}

}  // namespace zip
