#include "generation/images/lanczos_resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace image_placeholders {
namespace {

constexpr double kSupport = 3;

double sinc(double x) {
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos3(double x) { return std::abs(x) < kSupport ? sinc(x) * sinc(x / kSupport) : 0; }

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

LanczosResampler::Axis LanczosResampler::make_axis(uint32_t in_size, uint32_t out_size) {
  Axis axis;
  if (in_size == out_size) {
    axis.copy = true;
    return axis;
  }
  const double factor = static_cast<double>(out_size) / in_size;
  const double stretch = std::max(1 / factor, 1.0);  // widens the filter when shrinking
  const double support = stretch * kSupport;
  axis.windows.reserve(out_size);
  for (uint32_t i = 0; i < out_size; ++i) {
    const double centre = (i + 0.5) / factor;
    const auto start = static_cast<int64_t>(std::max(centre - support + 0.5, 0.0));
    const auto stop = static_cast<int64_t>(std::min(centre + support + 0.5, static_cast<double>(in_size)));
    Window w{static_cast<uint32_t>(start), static_cast<uint32_t>(std::max<int64_t>(stop - start, 1)),
             axis.weights.size()};
    if (w.start + w.count > in_size) w.start = in_size - w.count;
    double total = 0;
    for (uint32_t n = 0; n < w.count; ++n) {
      const double weight = lanczos3((w.start + n - centre + 0.5) / stretch);
      axis.weights.push_back(static_cast<float>(weight));
      total += weight;
    }
    if (total != 0) {
      for (uint32_t n = 0; n < w.count; ++n) axis.weights[w.weights + n] = static_cast<float>(axis.weights[w.weights + n] / total);
    }
    axis.widest = std::max(axis.widest, w.count);
    axis.windows.push_back(w);
  }
  return axis;
}

LanczosResampler::LanczosResampler(uint32_t in_width, uint32_t in_height, uint32_t out_width, uint32_t out_height,
                                   RowOut out)
    : in_height_(in_height),
      out_width_(out_width),
      out_height_(out_height),
      out_(std::move(out)),
      across_(make_axis(in_width, out_width)),
      down_(make_axis(in_height, out_height)),
      in_(in_width),
      ring_(size_t{down_.widest} * out_width),
      sum_(out_width),
      row_(size_t{out_width} * 3) {}

void LanczosResampler::filter_across(const uint8_t* rgb, Pixel* out) {
  for (Pixel& p : in_) {
    p = Pixel{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 0};
    rgb += 3;
  }
  if (across_.copy) {
    std::copy(in_.begin(), in_.end(), out);
    return;
  }
  const Pixel lowest{0, 0, 0, 0};
  const Pixel highest{255, 255, 255, 255};
  for (uint32_t x = 0; x < out_width_; ++x) {
    const Window& w = across_.windows[x];
    const float* weight = &across_.weights[w.weights];
    const Pixel* p = &in_[w.start];
    Pixel sum{0, 0, 0, 0};
    for (uint32_t n = 0; n < w.count; ++n) sum += weight[n] * p[n];
    sum = sum < lowest ? lowest : sum;
    out[x] = sum > highest ? highest : sum;
  }
}

void LanczosResampler::push(const uint8_t* rgb) {
  if (pushed_ >= in_height_) return;
  filter_across(rgb, &ring_[(pushed_ % down_.widest) * size_t{out_width_}]);
  ++pushed_;
  emit_ready();
}

void LanczosResampler::emit_ready() {
  const size_t width = out_width_;
  while (emitted_ < out_height_) {
    const Pixel* row;
    if (down_.copy) {
      if (pushed_ <= emitted_) return;
      row = &ring_[(emitted_ % down_.widest) * width];
    } else {
      const Window& w = down_.windows[emitted_];
      if (pushed_ < w.start + w.count) return;
      std::fill(sum_.begin(), sum_.end(), Pixel{0, 0, 0, 0});
      for (uint32_t n = 0; n < w.count; ++n) {
        const float weight = down_.weights[w.weights + n];
        const Pixel* src = &ring_[((w.start + n) % down_.widest) * width];
        for (size_t i = 0; i < width; ++i) sum_[i] += weight * src[i];
      }
      row = sum_.data();
    }
    for (size_t i = 0; i < width; ++i) {
      row_[3 * i] = to_byte(row[i][0]);
      row_[3 * i + 1] = to_byte(row[i][1]);
      row_[3 * i + 2] = to_byte(row[i][2]);
    }
    out_(emitted_, row_.data());
    ++emitted_;
  }
}

}  // namespace image_placeholders
