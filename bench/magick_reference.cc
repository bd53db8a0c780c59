/*
 * Fits one picture through ImageMagick alone, from reading the file to the JPEG bytes, taking its
 * sizes and position from the same `fit_geometry` that the application's images code provides.
 * Exceptions from the library become error results.
 */
#include "bench/magick_reference.h"

#include <Magick++.h>

#include "generation/images/fit_geometry.h"

namespace bench {

base::Result<std::string> magick_reference_fit(const std::filesystem::path& path, int64_t cx, int64_t cy) {
  try {
    Magick::InitializeMagick(nullptr);
    Magick::Image image;
    image.quiet(true);
    image.read(path.string());
    // Turning comes first because it can swap width and height, which `fit_geometry` needs as they
    // will be seen.
    image.autoOrient();
    if (image.matte()) {
      Magick::Image white(Magick::Geometry(image.columns(), image.rows()), Magick::Color("white"));
      white.composite(image, 0, 0, Magick::OverCompositeOp);
      image = white;
    }
    image.colorSpace(Magick::sRGBColorspace);
    const auto g = image_placeholders::fit_geometry(static_cast<uint32_t>(image.columns()),
                                                    static_cast<uint32_t>(image.rows()), cx, cy);
    if (g.picture_width != image.columns() || g.picture_height != image.rows()) {
      image.filterType(Magick::LanczosFilter);
      Magick::Geometry size(g.picture_width, g.picture_height);
      // With this flag the resize takes both sizes literally; otherwise it would keep the
      // picture's own ratio and could miss the computed size by a pixel.
      size.aspect(true);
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
    return std::string(static_cast<const char*>(jpeg.data()), jpeg.length());
  } catch (const std::exception& e) {
    return base::Error(e.what());
  }
}

}  // namespace bench
