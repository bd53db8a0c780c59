#include "bench/picture_bench.h"

#include <Magick++.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/magick_reference.h"
#include "bench/measure.h"
#include "bench/plain_decode.h"
#include "bench/ssim.h"
#include "generation/images/fit_picture.h"
#include "generation/images/test_pictures.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kFrameCx = 3;  // a 3 : 4 portrait frame
constexpr int64_t kFrameCy = 4;

// A 4000 × 3000 picture with a gradient, so the encoders have work to do;
// the PNG's alpha fades across it.
base::Status write_gradient(const fs::path& path, const char* format, bool alpha) {
  try {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(4000, 3000), Magick::Color("white"));
    image.read("gradient:#2060a0-#e0c080");
    image.resize(Magick::Geometry("4000x3000!"));
    if (alpha) {
      Magick::Image mask(Magick::Geometry(4000, 3000), Magick::Color("white"));
      mask.read("gradient:white-black");
      mask.resize(Magick::Geometry("4000x3000!"));
      image.matte(true);
      image.composite(mask, 0, 0, Magick::CopyOpacityCompositeOp);
    }
    image.magick(format);
    image.write(path.string());
  } catch (const std::exception& e) {
    return base::Error(e.what());
  }
  return {};
}

template <typename F>
double time_ms(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Case {
  std::string label;
  fs::path file;
  bool png;
  bool compare;  // with the ImageMagick reference
};

base::Status run(const Case& c, int runs) {
  std::vector<double> fit_ms;
  std::string jpeg;
  reset_peak_memory();
  const uint64_t before_kib = current_memory_kib();
  for (int i = 0; i < runs; ++i) {
    base::Result<std::string> out = std::string();
    fit_ms.push_back(time_ms([&] { out = image_placeholders::fit_picture(c.file, kFrameCx, kFrameCy); }));
    if (!out.ok()) return base::Error(c.label + ": " + out.error());
    jpeg = std::move(*out);
  }
  const uint64_t peak_kib = peak_memory_kib();

  // One untimed decode first, so the timed ones reuse a buffer already in memory.
  std::vector<uint8_t> buffer;
  std::vector<double> decode_ms;
  for (int i = 0; i <= runs; ++i) {
    base::Result<uint64_t> pixels = uint64_t{0};
    const double ms = time_ms([&] { pixels = c.png ? plain_png_decode(c.file, buffer) : plain_jpeg_decode(c.file, buffer); });
    if (!pixels.ok()) return base::Error(c.label + ": " + pixels.error());
    if (i > 0) decode_ms.push_back(ms);
  }

  std::string similarity = "-";
  if (c.compare) {
    auto reference = magick_reference_fit(c.file, kFrameCx, kFrameCy);
    if (!reference.ok()) return base::Error(c.label + " reference: " + reference.error());
    auto ssim = jpeg_ssim(jpeg, *reference);
    if (!ssim.ok()) return base::Error(c.label + " SSIM: " + ssim.error());
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", *ssim);
    similarity = text;
  }
  const double fit = median(fit_ms);
  const double decode = median(decode_ms);
  std::printf(
      "fit  %-30s %2d runs  median %7.1f ms/picture  peak memory %6.1f MiB (+%5.1f)  "
      "plain %s decode %7.1f ms  ratio %4.2f  SSIM vs ImageMagick %s\n",
      c.label.c_str(), runs, fit, static_cast<double>(peak_kib) / 1024,
      static_cast<double>(peak_kib > before_kib ? peak_kib - before_kib : 0) / 1024,
      c.png ? "libpng" : "libjpeg-turbo", decode, fit / decode, similarity.c_str());
  return {};
}

}  // namespace

base::Status picture_cases(bool quick) {
  const fs::path dir = fs::temp_directory_path() / ("blanko-bench-" + std::to_string(::getpid()) + "-pictures");
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{dir};
  namespace t = image_placeholders::testing;
  const int runs = quick ? 1 : 9;

  std::vector<Case> cases = {
      {"12-MP JPEG photo (gradient)", dir / "gradient.jpg", false, true},
      {"12-MP JPEG photo (textured)", dir / "textured.jpg", false, true},
      {"12-MP PNG with alpha", dir / "gradient.png", true, true},
  };
  if (auto st = write_gradient(cases[0].file, "JPEG", false); !st.ok()) return st;
  if (!t::write_photo_jpeg(cases[1].file, 4000, 3000)) return base::Error("cannot write " + cases[1].file.string());
  if (auto st = write_gradient(cases[2].file, "PNG", true); !st.ok()) return st;
  for (const Case& c : cases) {
    if (auto st = run(c, runs); !st.ok()) return st;
  }
  if (quick) return {};

  // Camera-sized photos, one at a time so only one is on disk.
  struct Large {
    const char* label;
    size_t width;
    size_t height;
    bool png;
  };
  const Large large[] = {
      {"24-MP JPEG photo", 6000, 4000, false},  {"36-MP JPEG photo", 7360, 4912, false},
      {"50-MP JPEG photo", 8660, 5774, false},  {"100-MP JPEG photo", 12000, 8333, false},
      {"20-MP PNG with alpha", 5472, 3648, true}, {"100-MP PNG with alpha", 12000, 8333, true},
  };
  for (const Large& l : large) {
    const fs::path file = dir / (l.png ? "large.png" : "large.jpg");
    const bool written = l.png ? t::write_photo_png(file, l.width, l.height, true) : t::write_photo_jpeg(file, l.width, l.height);
    if (!written) return base::Error("cannot write " + file.string());
    if (auto st = run({l.label, file, l.png, false}, 3); !st.ok()) return st;
    fs::remove(file);
  }
  return {};
}

}  // namespace bench
