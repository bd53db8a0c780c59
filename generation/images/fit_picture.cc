/*
 * Turns a picture file into JPEG bytes in one pass: it opens the file, picks a decoder from the
 * leading bytes or the extension, checks the size, streams rows through a resampler onto a white
 * canvas and encodes that canvas. Decoding and resampling run on two threads that share a ring of
 * row bands guarded by two semaphores. The canvas geometry is upright while rows stay in stored
 * orientation until they are placed, so widths and heights are exchanged for orientations 5 to 8.
 * Each failure returns a reason prefixed with the stage it came from.
 */
#include "generation/images/fit_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <semaphore>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/case_map.h"
#include "base/system_error_text.h"
#include "generation/images/bmp_decoder.h"
#include "generation/images/exif_orientation.h"
#include "generation/images/fit_geometry.h"
#include "generation/images/jpeg_decoder.h"
#include "generation/images/jpeg_encoder.h"
#include "generation/images/lanczos_resampler.h"
#include "generation/images/png_decoder.h"
#include "generation/images/tiff_decoder.h"
#include "generation/images/webp_decoder.h"

namespace image_placeholders {
namespace {

using namespace std::string_view_literals;

// A WebP file is read whole: more than any photo needs.
constexpr uint64_t kMaxWebpFileSize = uint64_t{128} << 20;
constexpr int kQuality = 85;

enum class Coder { kBmp, kJpeg, kPng, kTiff, kWebp };

// What a file's first bytes say it is: a coder, a format without one here,
// or nothing known.
struct Signature {
  std::optional<Coder> coder;
  std::string_view unsupported;
};

// The first matching entry wins. The literals carry the `sv` suffix so that bytes after an
// embedded NUL still count towards the length.
Signature by_signature(std::string_view head) {
  struct Entry {
    std::string_view bytes;
    size_t at;
    std::optional<Coder> coder;
    std::string_view format;
  };
  static constexpr Entry kTable[] = {
      {"BM"sv, 0, Coder::kBmp, ""},
      {"\xFF\xD8\xFF"sv, 0, Coder::kJpeg, ""},
      {"\x89PNG\r\n\x1A\n"sv, 0, Coder::kPng, ""},
      {"II*\0"sv, 0, Coder::kTiff, ""},
      {"MM\0*"sv, 0, Coder::kTiff, ""},
      {"II+\0"sv, 0, Coder::kTiff, ""},  // BigTIFF
      {"MM\0+"sv, 0, Coder::kTiff, ""},
      {"WEBP"sv, 8, Coder::kWebp, ""},  // after "RIFF" and the size, checked below
      {"GIF87a"sv, 0, std::nullopt, "GIF"},
      {"GIF89a"sv, 0, std::nullopt, "GIF"},
      {"%PDF"sv, 0, std::nullopt, "PDF"},
      {"\0\0\1\0"sv, 0, std::nullopt, "ICO"},
  };
  for (const Entry& e : kTable) {
    // The length test must come first: `substr` throws when its start lies beyond the end, as
    // offset 8 would in a 5-byte file.
    if (head.size() < e.at + e.bytes.size() || head.substr(e.at, e.bytes.size()) != e.bytes) continue;
    if (e.at == 8 && head.substr(0, 4) != "RIFF"sv) continue;
    return {e.coder, e.format};
  }
  return {};
}

std::optional<Coder> by_extension(const std::filesystem::path& path) {
  const std::string ext = base::to_lower(path.extension().string());
  if (ext == ".bmp") return Coder::kBmp;
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") return Coder::kJpeg;
  if (ext == ".png") return Coder::kPng;
  if (ext == ".tif" || ext == ".tiff") return Coder::kTiff;
  if (ext == ".webp") return Coder::kWebp;
  return std::nullopt;
}

base::Err<std::string> reason(const char* lead, std::string_view detail) {
  return base::Error(std::string(lead) + std::string(detail));
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens a regular file only: a FIFO, socket, device or folder is refused at
// once, without waiting for a writer or reading what never ends.
base::Result<File, std::string> open_regular(const std::filesystem::path& path) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; it is cleared below when
  // the file proves regular, so that later reads work as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return base::Error(base::system_error_text(errno));
  struct stat st {};
  std::string refusal;
  // The descriptor is examined, not the path, so the file checked is the one read even if the name
  // is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    refusal = base::system_error_text(errno);
  } else if (S_ISDIR(st.st_mode)) {
    refusal = base::system_error_text(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    refusal = "это не обычный файл";
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    refusal = base::system_error_text(errno);
  }
  if (!refusal.empty()) {
    ::close(fd);
    return base::Error(refusal);
  }
  File file(::fdopen(fd, "rb"), std::fclose);
  if (!file) {
    // A failed `fdopen` leaves the descriptor with this function, which must close it. The error
    // text is taken first because `close` may change errno. After success `fclose` closes both.
    refusal = base::system_error_text(errno);
    ::close(fd);
    return base::Error(refusal);
  }
  return file;
}

// Reads from the current position to the end. The limit is tested before each append, so `bytes`
// never grows past it.
base::Result<std::string> read_rest(std::FILE* file) {
  std::string bytes;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    if (bytes.size() + n > kMaxWebpFileSize) {
      return base::Error("файл WebP больше " + std::to_string(kMaxWebpFileSize >> 20) + " МиБ не поддерживается");
    }
    bytes.append(buffer, n);
  }
  // `fread` returns 0 both at the end of the file and on an error, and only `ferror` tells them
  // apart.
  if (std::ferror(file)) return base::Error(base::system_error_text(errno));
  return bytes;
}

// The decoder for `coder`, reading `file` from its start.
base::Result<std::unique_ptr<PictureDecoder>> open_decoder(std::FILE* file, Coder coder) {
  switch (coder) {
    case Coder::kBmp: return open_bmp(file);
    case Coder::kJpeg: return open_jpeg(file);
    case Coder::kPng: return open_png(file);
    case Coder::kTiff: return open_tiff(file);
    case Coder::kWebp: {
      auto bytes = read_rest(file);
      if (!bytes.ok()) return base::Error(bytes.error());
      return open_webp(std::move(*bytes));
    }
  }
  return base::Error("формат файла не распознан");
}

// Decoding and resampling overlap: this thread decodes bands of rows while
// a second one resamples the bands before, so a picture takes about as long
// as the slower of the two. A few bands are in flight at a time; a band of
// fewer rows than kBandRows, possibly none, is the last. Where no thread can
// be started, the rows go through this thread one at a time.
constexpr uint32_t kBandRows = 16;
// The size of the ring and the number of permits `free` starts with, so the decoder can be at most
// this many bands ahead.
constexpr ptrdiff_t kBands = 4;

// Both threads walk the ring in the same order. `free` counts bands that may be overwritten and
// `filled` those ready to resample; a band and its entry in `counts` belong to one thread at a
// time. A height of 17 gives bands of 16 and 1 rows; a height of 64 gives four full bands and then
// an empty one, which is what ends the second thread.
base::Status decode_rows(PictureDecoder& picture, RowSize rows, LanczosResampler& resampler) {
  const size_t row_bytes = size_t{rows.width} * 3;
  std::vector<uint8_t> bands(row_bytes * kBandRows * kBands);
  std::vector<uint32_t> counts(kBands);
  std::counting_semaphore<kBands> free(kBands);
  std::counting_semaphore<kBands> filled(0);
  std::thread resampling;
  try {
    // The lambda captures locals by reference, so every path after a successful start must reach
    // the `join` below.
    resampling = std::thread([&] {
      for (size_t band = 0;; band = (band + 1) % kBands) {
        filled.acquire();
        const uint32_t count = counts[band];
        const uint8_t* row = &bands[band * kBandRows * row_bytes];
        for (uint32_t i = 0; i < count; ++i, row += row_bytes) resampler.push(row);
        free.release();
        if (count < kBandRows) return;
      }
    });
  } catch (const std::system_error&) {
    // Without a second thread the start of `bands` serves as a single row buffer.
    for (uint32_t y = 0; y < rows.height; ++y) {
      if (auto st = picture.read_row(bands.data()); !st.ok()) return st;
      resampler.push(bands.data());
    }
    return {};
  }
  base::Status status;
  uint32_t y = 0;
  for (size_t band = 0;; band = (band + 1) % kBands) {
    free.acquire();
    uint8_t* row = &bands[band * kBandRows * row_bytes];
    uint32_t count = 0;
    for (; count < kBandRows && y < rows.height; ++count, ++y, row += row_bytes) {
      // A row that fails is not counted, so the band stays short. It is still handed over, which
      // lets the other thread finish instead of waiting forever in `acquire`.
      status = picture.read_row(row);
      if (!status.ok()) break;
    }
    counts[band] = count;
    filled.release();
    if (count < kBandRows) break;
  }
  resampling.join();
  return status;
}

}  // namespace

base::Result<std::string> fit_picture(const std::filesystem::path& path, int64_t cx, int64_t cy) {
  auto file = open_regular(path);
  if (!file.ok()) return reason("не удалось открыть файл: ", file.error());
  std::FILE* in = file->get();

  char head[16];
  errno = 0;
  const size_t got = std::fread(head, 1, sizeof head, in);
  // A file shorter than 16 bytes is no error here; the signature test works with the bytes there
  // are.
  if (got < sizeof head && std::ferror(in)) return reason("не удалось определить формат: ", base::system_error_text(errno));
  const Signature signature = by_signature(std::string_view(head, got));
  if (!signature.unsupported.empty()) {
    return reason("не удалось прочитать изображение: ", "формат " + std::string(signature.unsupported) + " не поддерживается");
  }
  // The signature outranks the name, so a PNG called picture.jpg goes to the PNG decoder.
  const std::optional<Coder> coder = signature.coder ? signature.coder : by_extension(path);
  if (!coder) return reason("не удалось прочитать изображение: ", "формат файла не распознан");
  // Decoders expect the stream at its start, and `rewind` also clears the end-of-file mark that a
  // very short file has set.
  std::rewind(in);

  // Declared after `file` and so destroyed before it, which keeps the stream open for as long as
  // the decoder exists.
  auto decoder = open_decoder(in, *coder);
  if (!decoder.ok()) return reason("не удалось прочитать изображение: ", decoder.error());
  PictureDecoder& picture = **decoder;
  const uint32_t width = picture.width();
  const uint32_t height = picture.height();
  if (width == 0 || height == 0) return reason("не удалось прочитать изображение: ", "пустое изображение");
  // The product is taken in 64 bits: in 32 bits, 65536 × 65536 would wrap to 0 and pass.
  if (uint64_t{width} * height > kMaxPicturePixels) {
    return reason("не удалось декодировать изображение: ",
                  "изображение больше " + std::to_string(kMaxPicturePixels / 1'000'000) + " мегапикселей");
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    return reason("не удалось декодировать изображение: ",
                  "сторона изображения больше " + std::to_string(kMaxPictureSide) + " пикселей");
  }

  // Sizes on the canvas are upright; the decoder and the resampler work in the
  // stored orientation, and each finished row is turned as it is placed.
  const int orientation = picture.orientation();
  const bool swaps = orientation_swaps(orientation);
  // A stored 800 × 600 picture with orientation 6 and no usable frame is fitted as 600 × 800; the
  // target is then exchanged back to 800 × 600 for the decoder and the resampler.
  const FitGeometry g = swaps ? fit_geometry(height, width, cx, cy) : fit_geometry(width, height, cx, cy);
  const uint32_t target_width = swaps ? g.picture_height : g.picture_width;
  const uint32_t target_height = swaps ? g.picture_width : g.picture_height;

  // The decoder is told the target size and answers with the size of the rows it will deliver,
  // which the resampler must take as its input size.
  auto rows = picture.start({target_width, target_height});
  if (!rows.ok()) return reason("не удалось декодировать изображение: ", rows.error());

  std::vector<uint8_t> canvas(size_t{g.canvas_width} * g.canvas_height * 3, 255);
  // Receives a finished row in stored orientation. An upright row is copied whole; otherwise each
  // pixel is placed by itself, because a stored row may become a column.
  auto place = [&](uint32_t y, const uint8_t* rgb) {
    if (orientation == 1) {
      std::memcpy(&canvas[(size_t{g.y + y} * g.canvas_width + g.x) * 3], rgb, size_t{target_width} * 3);
      return;
    }
    for (uint32_t x = 0; x < target_width; ++x, rgb += 3) {
      const Point p = oriented_point(orientation, x, y, target_width, target_height);
      std::memcpy(&canvas[(size_t{g.y + p.y} * g.canvas_width + g.x + p.x) * 3], rgb, 3);
    }
  };
  LanczosResampler resampler(rows->width, rows->height, target_width, target_height, place);
  if (auto st = decode_rows(picture, *rows, resampler); !st.ok()) {
    return reason("не удалось декодировать изображение: ", st.error());
  }
  // `picture` refers to the object destroyed here and must not be used below this point.
  decoder->reset();  // the decoder's memory goes before the encoder's comes

  auto jpeg = encode_jpeg(canvas, g.canvas_width, g.canvas_height, kQuality);
  if (!jpeg.ok()) return reason("не удалось сохранить JPEG: ", jpeg.error());
  return jpeg;
}

}  // namespace image_placeholders
