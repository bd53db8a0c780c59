#include "bench/picture_bench.h"

#include <Magick++.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bench/measure.h"
#include "generation/images/fit_picture.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A 4000 × 3000 picture with a gradient, so the encoders have work to do;
// the PNG's alpha fades across it.
base::Status write_photo(const fs::path& path, const char* format, bool alpha) {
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

base::Status fit(const char* label, const fs::path& picture, int runs) {
  std::vector<double> ms;
  reset_peak_memory();
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto jpeg = image_placeholders::fit_picture(picture, 3, 4);
    const auto end = std::chrono::steady_clock::now();
    if (!jpeg.ok()) return base::Error(jpeg.error());
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::printf("fit  %-32s %4d runs  median %8.1f ms/picture  peak memory %7.1f MiB\n", label, runs, median(ms),
              static_cast<double>(peak_memory_kib()) / 1024);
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
  const fs::path jpeg = dir / "photo.jpg";
  const fs::path png = dir / "photo.png";
  if (auto st = write_photo(jpeg, "JPEG", false); !st.ok()) return st;
  if (auto st = write_photo(png, "PNG", true); !st.ok()) return st;
  const int runs = quick ? 1 : 9;
  if (auto st = fit("12-MP JPEG photo", jpeg, runs); !st.ok()) return st;
  return fit("12-MP PNG with alpha", png, runs);
}

}  // namespace bench
