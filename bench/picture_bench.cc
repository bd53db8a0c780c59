/*
 * Times the fitting of pictures to a frame and prints a line per case. The entry point writes its
 * inputs to a temporary directory, which is removed on every return, and stops at the first error.
 * Each photo is fitted repeatedly, then decoded plainly from the same file, and the two medians
 * give a ratio. The zone plate measures closeness and not speed; the costly shapes are fitted once
 * each. Quick mode lowers the number of runs, shrinks the repeated-scan JPEG and leaves out the
 * larger pictures.
 */
#include "bench/picture_bench.h"

#include <Magick++.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/magick_reference.h"
#include "bench/measure.h"
#include "bench/picture_shapes.h"
#include "bench/plain_decode.h"
#include "bench/ssim.h"
#include "generation/images/fit_geometry.h"
#include "generation/images/fit_picture.h"
#include "generation/images/jpeg_encoder.h"
#include "generation/images/lanczos_resampler.h"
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
    // The "!" forces exactly 4000 × 3000; without it a resize keeps the aspect ratio.
    image.resize(Magick::Geometry("4000x3000!"));
    if (alpha) {
      Magick::Image mask(Magick::Geometry(4000, 3000), Magick::Color("white"));
      mask.read("gradient:white-black");
      mask.resize(Magick::Geometry("4000x3000!"));
      // The alpha channel must be on before the composite, which turns the mask's brightness into
      // opacity: white at the top stays opaque, black at the bottom becomes transparent.
      image.matte(true);
      image.composite(mask, 0, 0, Magick::CopyOpacityCompositeOp);
    }
    image.magick(format);
    image.write(path.string());
  } catch (const std::exception& e) {
    // Magick++ reports failures by throwing, so they are turned into a status here, the way the
    // callers expect errors.
    return base::Error(e.what());
  }
  return {};
}

// Runs `f` once and gives the elapsed milliseconds. The steady clock is used because it doesn't
// jump when the system time is set. What `f` returns is dropped, so callers assign their result to
// a captured variable.
template <typename F>
double time_ms(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One photo to measure. `png` picks only the baseline decoder, as the fitting gets nothing but the
// file, so it must agree with what the file holds.
struct Case {
  std::string label;
  fs::path file;
  bool png;
  bool compare;  // with the ImageMagick reference
};

// Prints the median fitting time, the median decoding time and their ratio: 150 ms against 100 ms
// gives 1.50. `runs` must be at least 1, or there are no times to take a median of and no JPEG to
// compare.
base::Status run(const Case& c, int runs) {
  std::vector<double> fit_ms;
  std::string jpeg;
  // The order matters: reset the peak, note the memory in use, fit, then read the peak before any
  // decoding. The decode buffer, 36 MB for 12 megapixels of RGB, would otherwise count as the
  // fitting's memory.
  reset_peak_memory();
  const uint64_t before_kib = current_memory_kib();
  for (int i = 0; i < runs; ++i) {
    // Declared outside the lambda so that the result outlives the timing and freeing it isn't
    // timed.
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
  // The reference is made only after the times and the peak have been taken, so its own cost shows
  // in neither.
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
  // The memory figures are unsigned, so a peak below the starting figure is printed as +0.0 and
  // doesn't wrap round to a huge number.
  std::printf(
      "fit  %-30s %2d runs  median %7.1f ms/picture  peak memory %6.1f MiB (+%5.1f)  "
      "plain %s decode %7.1f ms  ratio %4.2f  SSIM vs ImageMagick %s\n",
      c.label.c_str(), runs, fit, static_cast<double>(peak_kib) / 1024,
      static_cast<double>(peak_kib > before_kib ? peak_kib - before_kib : 0) / 1024,
      c.png ? "libpng" : "libjpeg-turbo", decode, fit / decode, similarity.c_str());
  return {};
}

// A shape once costly: one fitting, its time, its peak memory above the
// memory in use before it, and its outcome (a refusal is a sound outcome for
// some shapes).
base::Status run_shape(const std::string& label, const fs::path& file) {
  reset_peak_memory();
  const uint64_t before_kib = current_memory_kib();
  base::Result<std::string> out = std::string();
  const double ms = time_ms([&] { out = image_placeholders::fit_picture(file, kFrameCx, kFrameCy); });
  const uint64_t peak_kib = peak_memory_kib();
  // A fitting error is printed in the last column and the status stays good, so a refused shape
  // doesn't stop the shapes after it.
  std::printf("shape %-44s %9.1f ms  peak memory %6.1f MiB (+%6.1f)  %s\n", label.c_str(), ms,
              static_cast<double>(peak_kib) / 1024,
              static_cast<double>(peak_kib > before_kib ? peak_kib - before_kib : 0) / 1024,
              out.ok() ? "fitted" : out.error().c_str());
  // Flushed so that this line is out before the next shape starts, which may take long.
  std::fflush(stdout);
  return {};
}

// The fitting done with one plain Lanczos3 pass from the full-size picture.
base::Result<std::string> plain_lanczos_fit(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                                            int64_t cx, int64_t cy) {
  // The geometry gives the scaled size and the picture's place on the canvas. The canvas starts
  // out white (255), so whatever the picture doesn't cover is a white margin.
  const auto g = image_placeholders::fit_geometry(width, height, cx, cy);
  std::vector<uint8_t> canvas(size_t{g.canvas_width} * g.canvas_height * 3, 255);
  // Finished rows come back through the callback, counted from the picture's own top; adding g.y
  // and g.x turns that into a place on the canvas. The size_t conversions keep the products out of
  // 32-bit arithmetic.
  image_placeholders::LanczosResampler resampler(width, height, g.picture_width, g.picture_height,
                                                 [&](uint32_t y, const uint8_t* row) {
                                                   std::copy_n(row, size_t{g.picture_width} * 3,
                                                               &canvas[(size_t{g.y + y} * g.canvas_width + g.x) * 3]);
                                                 });
  // Source rows go in from the top down, `width` * 3 bytes each with no padding between them.
  for (uint32_t y = 0; y < height; ++y) resampler.push(&rgb[size_t{y} * width * 3]);
  return image_placeholders::encode_jpeg(canvas, g.canvas_width, g.canvas_height, 85);
}

// A zone plate fitted from a JPEG and a WebP (both reduced while decoded)
// against one plain Lanczos3 pass from the full decode of the same file.
base::Status zone_plate(const fs::path& dir) {
  constexpr uint32_t kWidth = 4000;
  constexpr uint32_t kHeight = 3000;
  // A tall frame: the picture goes to 600 × 450, so both decoders reduce it.
  constexpr int64_t kCx = 3;
  constexpr int64_t kCy = 8;
  const std::vector<uint8_t> plate = zone_plate_rgb(kWidth, kHeight);
  auto jpeg = image_placeholders::encode_jpeg(plate, kWidth, kHeight, 95);
  if (!jpeg.ok()) return base::Error(jpeg.error());
  uint8_t* webp_bytes = nullptr;
  const size_t webp_size = WebPEncodeRGB(plate.data(), kWidth, kHeight, kWidth * 3, 95, &webp_bytes);
  // The encoder allocates its own output. Copying it into a string lets WebPFree release it at
  // once, so no later return has to.
  const std::string webp(reinterpret_cast<char*>(webp_bytes), webp_size);
  WebPFree(webp_bytes);
  // Holds a reference, so both strings must outlive the loop. The address of `bytes` also tells
  // the two formats apart when choosing the full decoder.
  struct Format {
    const char* name;
    const std::string& bytes;
  };
  for (const Format& f : {Format{"JPEG", *jpeg}, Format{"WebP", webp}}) {
    const fs::path file = dir / (std::string("zone-plate.") + f.name);
    // The stream is a temporary, flushed and closed at the end of this statement, so the file is
    // complete before it is read back.
    std::ofstream(file, std::ios::binary) << f.bytes;
    std::vector<uint8_t> full;
    if (&f.bytes == &webp) {
      int w = 0, h = 0;
      uint8_t* decoded = WebPDecodeRGB(reinterpret_cast<const uint8_t*>(webp.data()), webp.size(), &w, &h);
      if (decoded == nullptr) return base::Error("cannot decode the zone plate's WebP");
      full.assign(decoded, decoded + size_t{kWidth} * kHeight * 3);
      WebPFree(decoded);
    } else if (auto pixels = plain_jpeg_decode(file, full); !pixels.ok()) {
      return base::Error(pixels.error());
    }
    // The reference starts from the decoded file and not from the plate itself. Losses from the
    // first encoding are therefore in both pictures, and the SSIM shows what the two ways of
    // shrinking do differently.
    auto reference = plain_lanczos_fit(full, kWidth, kHeight, kCx, kCy);
    if (!reference.ok()) return base::Error(reference.error());
    auto fitted = image_placeholders::fit_picture(file, kCx, kCy);
    if (!fitted.ok()) return base::Error(std::string("zone plate: ") + fitted.error());
    auto ssim = jpeg_ssim(*fitted, *reference);
    if (!ssim.ok()) return base::Error(ssim.error());
    std::printf("zone plate %-5s 4000 x 3000 fitted to 600 x 450: SSIM vs one plain Lanczos3 pass %.4f\n", f.name,
                *ssim);
  }
  return {};
}

// The shapes, one file on disk at a time.
base::Status shape_cases(const fs::path& dir, bool quick) {
  struct Shape {
    std::string label;
    std::string name;
    std::function<base::Status(const fs::path&)> write;
  };
  const uint32_t side = quick ? 4096 : 8192;
  // These shapes run in quick mode too. The label's sum goes from left to right: 8192 / 1024 *
  // 8192 / 1024 is 64, and a side of 4096 gives 16.
  std::vector<Shape> shapes = {
      {"progressive JPEG, 1,000 scans, " + std::to_string(side / 1024 * side / 1024) + " MP grey", "scans.jpg",
       [side](const fs::path& f) { return write_jpeg(f, side, side, 1, true, 1000); }},
      {"progressive JPEG header claiming 89 MP", "claims.jpg",
       [](const fs::path& f) { return write_claiming_jpeg(f, 10000, 8900); }},
      {"TIFF 10000 x 10000, one Deflate strip of 16 B", "claims.tiff",
       [](const fs::path& f) { return write_tiff(f, 10000, 10000, TiffKind::kClaimingDeflate); }},
      {"run-length BMP 36 MP", "rle.bmp", [](const fs::path& f) { return write_rle_bmp(f, 7360, 4912); }},
  };
  if (!quick) {
    const std::vector<Shape> large = {
        {"progressive JPEG 45 MP 4:4:4", "45mp.jpg", [](const fs::path& f) { return write_jpeg(f, 8192, 5464, 3, true); }},
        {"progressive JPEG 50 MP 4:4:4", "50mp.jpg", [](const fs::path& f) { return write_jpeg(f, 8660, 5774, 3, true); }},
        {"TIFF 24 MP RGB, one LZW strip", "24mp.tiff",
         [](const fs::path& f) { return write_tiff(f, 6000, 4000, TiffKind::kPhotoLzwOneStrip); }},
        {"TIFF 36 MP floating-point grey", "float.tiff",
         [](const fs::path& f) { return write_tiff(f, 7360, 4912, TiffKind::kFloatGrey); }},
        {"interlaced PNG 60 MP", "60mp.png", [](const fs::path& f) { return write_interlaced_png(f, 9480, 6320); }},
        {"interlaced PNG 100 MP", "100mp.png", [](const fs::path& f) { return write_interlaced_png(f, 12000, 8333); }},
    };
    shapes.insert(shapes.end(), large.begin(), large.end());
  }
  for (const Shape& s : shapes) {
    const fs::path file = dir / s.name;
    // A failed write ends the whole run, since there would be no valid file to measure.
    if (auto st = s.write(file); !st.ok()) return st;
    if (auto st = run_shape(s.label, file); !st.ok()) return st;
    fs::remove(file);
  }
  return {};
}

}  // namespace

base::Status picture_cases(bool quick) {
  // The process id keeps two benchmarks running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("blanko-bench-" + std::to_string(::getpid()) + "-pictures");
  fs::create_directories(dir);
  // Declared before the first file is written, so early returns clean up as well. The error_code
  // form of remove_all is used because an exception leaving a destructor would end the program.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{dir};
  namespace t = image_placeholders::testing;
  const int runs = quick ? 1 : 9;

  // The writes below pick these entries by index, so the order counts: 0 and 2 get the gradient, 1
  // the textured photo.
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
  if (auto st = zone_plate(dir); !st.ok()) return st;
  if (auto st = shape_cases(dir, quick); !st.ok()) return st;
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
    // `png` decides the extension, the writer and, through the case, the baseline decoder, so the
    // three stay in step.
    const bool written = l.png ? t::write_photo_png(file, l.width, l.height, true) : t::write_photo_jpeg(file, l.width, l.height);
    if (!written) return base::Error("cannot write " + file.string());
    // No ImageMagick reference is made for these, so their SSIM column shows "-".
    if (auto st = run({l.label, file, l.png, false}, 3); !st.ok()) return st;
    fs::remove(file);
  }
  return {};
}

}  // namespace bench
