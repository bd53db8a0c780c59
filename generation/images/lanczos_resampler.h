// Resamples an 8-bit RGB picture to an exact size with the Lanczos3 filter,
// one row at a time, so a picture of any height passes through a few rows of
// memory.
//
// Rows go in top to bottom through push(); each finished output row is handed
// to the callback, in order, as soon as the input rows under its filter
// window have arrived. Each row is filtered across first, then the filtered
// rows down; the window widens with the reduction so that every input pixel
// counts, and the weights of each window are normalised to sum to 1. Values
// are clamped to 0…255 between the passes and rounded to the nearest at the
// end. A dimension that keeps its size is copied.
//
// Not thread-safe: one resampler serves one picture.
#ifndef BLANKO_GENERATION_IMAGES_LANCZOS_RESAMPLER_H_
#define BLANKO_GENERATION_IMAGES_LANCZOS_RESAMPLER_H_

#include <cstdint>
#include <functional>
#include <vector>

namespace image_placeholders {

class LanczosResampler {
 public:
  // Receives output row `y` (0 … out_height − 1) as out_width × 3 bytes.
  using RowOut = std::function<void(uint32_t y, const uint8_t* rgb)>;

  // REQUIRES: every size is at least 1.
  LanczosResampler(uint32_t in_width, uint32_t in_height, uint32_t out_width, uint32_t out_height, RowOut out);

  // Takes the next input row: in_width × 3 bytes.
  // REQUIRES: called at most in_height times.
  void push(const uint8_t* rgb);

 private:
  // The input span and weights of one output pixel along one dimension.
  struct Window {
    uint32_t start;
    uint32_t count;
    size_t weights;  // offset into the dimension's weight list
  };
  struct Axis {
    std::vector<Window> windows;
    std::vector<float> weights;
    bool copy = false;  // same size: output i is input i
    uint32_t widest = 1;
  };
  static Axis make_axis(uint32_t in_size, uint32_t out_size);

  void filter_across(const uint8_t* rgb, float* out);
  void emit_ready();

  uint32_t in_width_;
  uint32_t in_height_;
  uint32_t out_width_;
  uint32_t out_height_;
  RowOut out_;
  Axis across_;
  Axis down_;
  // The across weights of each window in pairs, each weight repeated over a
  // pixel's four lanes: one step of the filter takes two pixels at once.
  std::vector<float> across_pairs_;
  std::vector<size_t> across_pair_at_;   // the first pair of each window, and the end
  std::vector<uint32_t> across_starts_;  // the first input pixel of each window
  // The input row being filtered, four floats a pixel (red, green, blue,
  // unused) and a spare zero pixel at the end for the last odd pair.
  std::vector<float> in_;
  // Filtered input rows, the last `down_.widest` of them, three floats a
  // pixel; each row is `stride_` floats, a whole number of 16-float steps.
  size_t stride_;
  std::vector<float> ring_;
  std::vector<const float*> rows_;  // under the window of the row being made
  std::vector<uint8_t> row_;
  uint32_t pushed_ = 0;
  uint32_t emitted_ = 0;
};

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_LANCZOS_RESAMPLER_H_
