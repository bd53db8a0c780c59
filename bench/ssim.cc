/*
 * Decodes two JPEGs from memory into luma planes, then slides a window over both at the same
 * positions and averages the similarity of each pair. A picture that does not decode, or a
 * difference in size, gives an error instead of a score.
 */
#include "bench/ssim.h"

#include <Magick++.h>

#include <vector>

namespace bench {
namespace {

// Rows follow one another without padding: pixel (x, y) is at y * width + x.
struct Luma {
  size_t width = 0;
  size_t height = 0;
  std::vector<double> y;
};

// Magick++ reports failures by throwing; they are caught here and become an error result.
base::Result<Luma> luma(const std::string& jpeg) {
  Luma l;
  try {
    Magick::Image image;
    image.read(Magick::Blob(jpeg.data(), jpeg.size()));
    l.width = image.columns();
    l.height = image.rows();
    std::vector<unsigned char> rgb(l.width * l.height * 3);
    image.write(0, 0, l.width, l.height, "RGB", Magick::CharPixel, rgb.data());
    l.y.resize(l.width * l.height);
    for (size_t i = 0; i < l.y.size(); ++i) {
      // The weights add up to 1, so luma stays within 0 to 255; pure red gives 76.245.
      l.y[i] = 0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2];
    }
  } catch (const std::exception& e) {
    return base::Error(e.what());
  }
  return l;
}

}  // namespace

base::Result<double> jpeg_ssim(const std::string& a, const std::string& b) {
  auto la = luma(a);
  if (!la.ok()) return base::Error(la.error());
  auto lb = luma(b);
  if (!lb.ok()) return base::Error(lb.error());
  if (la->width != lb->width || la->height != lb->height) return base::Error("the pictures differ in size");
  // These keep the divisor above zero when both windows are black or flat.
  const double c1 = (0.01 * 255) * (0.01 * 255);
  const double c2 = (0.03 * 255) * (0.03 * 255);
  constexpr size_t kWindow = 8;
  double total = 0;
  size_t windows = 0;
  // Only whole windows count: at a width of 18 they start at 0, 4 and 8.
  for (size_t y0 = 0; y0 + kWindow <= la->height; y0 += 4) {
    for (size_t x0 = 0; x0 + kWindow <= la->width; x0 += 4) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (size_t y = y0; y < y0 + kWindow; ++y) {
        for (size_t x = x0; x < x0 + kWindow; ++x) {
          const double va = la->y[y * la->width + x];
          const double vb = lb->y[y * lb->width + x];
          sa += va;
          sb += vb;
          saa += va * va;
          sbb += vb * vb;
          sab += va * vb;
        }
      }
      const double n = kWindow * kWindow;
      const double ma = sa / n, mb = sb / n;
      // Variance as the mean of squares minus the square of the mean, so one pass over the window
      // is enough.
      const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
      total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      ++windows;
    }
  }
  // With a side under 8 pixels there is no window, and this avoids dividing by zero.
  return windows == 0 ? 1.0 : total / static_cast<double>(windows);
}

}  // namespace bench
