#include "generation/images/fit_picture.h"

#include <Magick++.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/case_map.h"
#include "generation/images/fit_geometry.h"

namespace image_placeholders {
namespace {

constexpr uint64_t kMaxFileSize = uint64_t{512} << 20;

// The image library's set-up, once per process: its limits keep a hostile
// file from taking more than a bounded share of memory or any disk.
void initialise_magick() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::memory(uint64_t{1} << 30);
    Magick::ResourceLimits::map(uint64_t{1} << 30);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::area(kMaxPicturePixels);
    Magick::ResourceLimits::width(65535);
    Magick::ResourceLimits::height(65535);
    Magick::ResourceLimits::listLength(64);
  });
}

// The coder for the file's first bytes; nullopt when they name no known
// format. `recognised` tells whether they named a format at all (one
// without a decoder here, such as GIF or PDF, included).
std::optional<std::string_view> coder_by_signature(std::string_view head, std::string& recognised) {
  auto starts = [&](std::string_view sig) { return head.substr(0, sig.size()) == sig; };
  if (starts("BM")) return "BMP";
  if (starts("\xFF\xD8\xFF")) return "JPEG";
  if (starts("\x89PNG\r\n\x1A\n")) return "PNG";
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
  if (starts("RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") return "WEBP";
  if (starts("GIF87a") || starts("GIF89a")) recognised = "GIF";
  else if (starts("%PDF")) recognised = "PDF";
  else if (starts("\x00\x00\x01\x00")) recognised = "ICO";
  return std::nullopt;
}

std::optional<std::string_view> coder_by_extension(const std::filesystem::path& path) {
  const std::string ext = base::to_lower(path.extension().string());
  if (ext == ".bmp") return "BMP";
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") return "JPEG";
  if (ext == ".png") return "PNG";
  if (ext == ".tif" || ext == ".tiff") return "TIFF";
  if (ext == ".webp") return "WEBP";
  return std::nullopt;
}

base::Err<std::string> reason(const char* lead, std::string_view detail) {
  return base::Error(std::string(lead) + std::string(detail));
}

std::string message(const std::exception& e) { return e.what(); }

// The picture composited over opaque white. Its conversion to 8-bit RGB
// waits for the canvas, where it costs a fraction of the full-size picture.
void over_white(Magick::Image& image) {
  if (image.matte()) {
    Magick::Image white(Magick::Geometry(image.columns(), image.rows()), Magick::Color("white"));
    white.composite(image, 0, 0, Magick::OverCompositeOp);
    image = white;
  }
  image.colorSpace(Magick::sRGBColorspace);
}

}  // namespace

base::Result<std::string> fit_picture(const std::filesystem::path& path, int64_t cx, int64_t cy) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return reason("не удалось открыть файл: ", std::strerror(errno));
  std::optional<std::string_view> coder = coder_by_extension(path);

  std::string bytes(16, '\0');
  errno = 0;
  const size_t head = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (head < bytes.size() && std::ferror(file.get())) {
    return reason("не удалось определить формат: ", std::strerror(errno));
  }
  bytes.resize(head);
  std::string recognised;
  if (auto by_signature = coder_by_signature(bytes, recognised)) {
    coder = by_signature;
  } else if (!recognised.empty()) {
    return reason("не удалось прочитать изображение: ", "формат " + recognised + " не поддерживается");
  }
  if (!coder) return reason("не удалось прочитать изображение: ", "формат файла не распознан");

  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    if (bytes.size() + n > kMaxFileSize) return reason("не удалось прочитать изображение: ", "файл слишком велик");
    bytes.append(buffer, n);
  }
  if (std::ferror(file.get())) return reason("не удалось прочитать изображение: ", std::strerror(errno));
  file.reset();

  initialise_magick();
  const std::string magick(*coder);
  const Magick::Blob blob(bytes.data(), bytes.size());
  std::string().swap(bytes);

  // The header alone first: a picture too large to hold is refused before
  // its pixels are decoded.
  try {
    Magick::Image probe;
    probe.quiet(true);
    probe.magick(magick);
    probe.ping(blob);
    const uint64_t pixels = uint64_t{probe.columns()} * probe.rows();
    if (pixels == 0) return reason("не удалось прочитать изображение: ", "пустое изображение");
    if (pixels > kMaxPicturePixels) {
      return reason("не удалось декодировать изображение: ",
                    "изображение больше " + std::to_string(kMaxPicturePixels / 1'000'000) + " мегапикселей");
    }
  } catch (const Magick::Warning&) {
    // A warning about the header still leaves a picture to decode.
  } catch (const std::exception& e) {
    return reason("не удалось прочитать изображение: ", message(e));
  }

  Magick::Image image;
  try {
    image.quiet(true);
    image.magick(magick);
    image.read(blob);
  } catch (const Magick::Warning&) {
    // Damage the decoder worked around: the picture it made is used.
  } catch (const std::exception& e) {
    return reason("не удалось декодировать изображение: ", message(e));
  }

  std::string out;
  try {
    if (image.columns() == 0 || image.rows() == 0) {
      return reason("не удалось декодировать изображение: ", "пустое изображение");
    }
    image.autoOrient();
    over_white(image);
    const FitGeometry g = fit_geometry(static_cast<uint32_t>(image.columns()),
                                       static_cast<uint32_t>(image.rows()), cx, cy);
    if (g.picture_width != image.columns() || g.picture_height != image.rows()) {
      image.filterType(Magick::LanczosFilter);
      Magick::Geometry size(g.picture_width, g.picture_height);
      size.aspect(true);  // exactly this size
      image.resize(size);
    }
    Magick::Image canvas(Magick::Geometry(g.canvas_width, g.canvas_height), Magick::Color("white"));
    canvas.composite(image, static_cast<ssize_t>(g.x), static_cast<ssize_t>(g.y), Magick::OverCompositeOp);
    canvas.strip();
    canvas.type(Magick::TrueColorType);
    canvas.depth(8);
    canvas.magick("JPEG");
    canvas.quality(85);
    Magick::Blob jpeg;
    canvas.write(&jpeg);
    out.assign(static_cast<const char*>(jpeg.data()), jpeg.length());
  } catch (const std::exception& e) {
    return reason("не удалось сохранить JPEG: ", message(e));
  }
  return out;
}

}  // namespace image_placeholders
