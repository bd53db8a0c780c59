#include "generation/images/lanczos_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Eight floats: two pixels of four lanes across, eight values down.
using Eight = float __attribute__((vector_size(32)));
using Four = float __attribute__((vector_size(16)));
using EightInts = int32_t __attribute__((vector_size(32)));
using EightBytes = uint8_t __attribute__((vector_size(8)));

// Eight floats read from anywhere a float may be.
using Unaligned = float __attribute__((vector_size(32), aligned(4), may_alias));
#define LOAD8(p) (*reinterpret_cast<const Unaligned*>(p))

// The hot loops are built twice, for AVX2 and for any x86-64, and the
// processor picks one when the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BLANKO_HOT __attribute__((target_clones("avx2", "default")))
#else
#define BLANKO_HOT
#endif

// One input row of bytes as four floats a pixel, the unused lane zero: four
// pixels (twelve of sixteen bytes read) at a time, then one at a time at the
// row's end.
BLANKO_HOT void widen_kernel(const uint8_t* rgb, uint32_t width, float* out) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  using UnalignedBytes = uint8_t __attribute__((vector_size(16), aligned(1), may_alias));
  using Ints = int32_t __attribute__((vector_size(16)));
  constexpr uint8_t z = 16;  // a byte of the zero vector
  static constexpr Bytes kLanes[4] = {
      {0, z, z, z, 1, z, z, z, 2, z, z, z, z, z, z, z},
      {3, z, z, z, 4, z, z, z, 5, z, z, z, z, z, z, z},
      {6, z, z, z, 7, z, z, z, 8, z, z, z, z, z, z, z},
      {9, z, z, z, 10, z, z, z, 11, z, z, z, z, z, z, z},
  };
  const Bytes zero{};
  uint32_t x = 0;
  for (; x + 6 <= width; x += 4, rgb += 12, out += 16) {
    const Bytes bytes = *reinterpret_cast<const UnalignedBytes*>(rgb);
    for (int k = 0; k < 4; ++k) {
      const Four pixel = __builtin_convertvector(reinterpret_cast<Ints>(__builtin_shuffle(bytes, zero, kLanes[k])), Four);
      std::memcpy(out + 4 * k, &pixel, sizeof pixel);
    }
  }
  for (; x < width; ++x, rgb += 3, out += 4) {
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    out[3] = 0;
  }
}

// Row `in` (four floats a pixel, one spare zero pixel) filtered across into
// `out` (three floats a pixel, one spare float), clamped to 0…255. Two sums
// take the pairs in turn, so that each addition need not wait for the last.
BLANKO_HOT void across_kernel(const float* in, const float* pairs, const size_t* pair_at, const uint32_t* starts,
                              uint32_t out_width, float* out) {
  const Four lowest{0, 0, 0, 0};
  const Four highest{255, 255, 255, 255};
  for (uint32_t x = 0; x < out_width; ++x) {
    const float* p = in + size_t{starts[x]} * 4;
    const float* w = pairs + pair_at[x] * 8;
    const float* w_end = pairs + pair_at[x + 1] * 8;
    Eight sum{};
    Eight other{};
    for (; w + 8 < w_end; w += 16, p += 16) {
      sum += LOAD8(w) * LOAD8(p);
      other += LOAD8(w + 8) * LOAD8(p + 8);
    }
    if (w < w_end) sum += LOAD8(w) * LOAD8(p);
    sum += other;
    Four pixel;
    Four high;
    std::memcpy(&pixel, &sum, sizeof pixel);
    std::memcpy(&high, reinterpret_cast<const char*>(&sum) + sizeof pixel, sizeof high);
    pixel += high;
    pixel = pixel < lowest ? lowest : pixel;
    pixel = pixel > highest ? highest : pixel;
    std::memcpy(out + size_t{x} * 3, &pixel, sizeof pixel);
  }
}

// The weighted sum of `count` rows of `floats` (a whole number of sixteens),
// clamped and rounded to bytes. Sixteen values at a time, in two sums that
// do not wait for each other.
BLANKO_HOT void down_kernel(const float* const* rows, const float* weights, uint32_t count, size_t floats,
                            uint8_t* out) {
  const Eight lowest{};
  const Eight highest{255, 255, 255, 255, 255, 255, 255, 255};
  const Eight half{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  for (size_t i = 0; i < floats; i += 16) {
    Eight sums[2]{};
    for (uint32_t n = 0; n < count; ++n) {
      sums[0] += weights[n] * LOAD8(rows[n] + i);
      sums[1] += weights[n] * LOAD8(rows[n] + i + 8);
    }
    for (int k = 0; k < 2; ++k) {
      Eight sum = sums[k] < lowest ? lowest : sums[k];
      sum = sum > highest ? highest : sum;
      const EightBytes bytes = __builtin_convertvector(__builtin_convertvector(sum + half, EightInts), EightBytes);
      std::memcpy(out + i + 8 * k, &bytes, sizeof bytes);
    }
  }
}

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
    : in_width_(in_width),
      in_height_(in_height),
      out_width_(out_width),
      out_height_(out_height),
      out_(std::move(out)),
      across_(make_axis(in_width, out_width)),
      down_(make_axis(in_height, out_height)),
      in_((size_t{in_width} + 1) * 4),
      stride_((size_t{out_width} * 3 + 16) / 16 * 16),
      ring_(size_t{down_.widest} * stride_),
      rows_(down_.widest),
      row_(stride_) {
  if (across_.copy) return;
  across_pair_at_.reserve(size_t{out_width} + 1);
  across_starts_.reserve(out_width);
  for (const Window& w : across_.windows) {
    across_pair_at_.push_back(across_pairs_.size() / 8);
    across_starts_.push_back(w.start);
    for (uint32_t n = 0; n < w.count; n += 2) {
      const float first = across_.weights[w.weights + n];
      const float second = n + 1 < w.count ? across_.weights[w.weights + n + 1] : 0;
      across_pairs_.insert(across_pairs_.end(), {first, first, first, first, second, second, second, second});
    }
  }
  across_pair_at_.push_back(across_pairs_.size() / 8);
}

void LanczosResampler::filter_across(const uint8_t* rgb, float* out) {
  if (across_.copy) {
    for (size_t i = 0; i < size_t{in_width_} * 3; ++i) out[i] = rgb[i];
    return;
  }
  widen_kernel(rgb, in_width_, in_.data());
  across_kernel(in_.data(), across_pairs_.data(), across_pair_at_.data(), across_starts_.data(), out_width_, out);
}

void LanczosResampler::push(const uint8_t* rgb) {
  if (pushed_ >= in_height_) return;
  filter_across(rgb, &ring_[(pushed_ % down_.widest) * stride_]);
  ++pushed_;
  emit_ready();
}

void LanczosResampler::emit_ready() {
  static constexpr float kOne = 1;
  while (emitted_ < out_height_) {
    if (down_.copy) {
      if (pushed_ <= emitted_) return;
      rows_[0] = &ring_[(emitted_ % down_.widest) * stride_];
      down_kernel(rows_.data(), &kOne, 1, stride_, row_.data());
    } else {
      const Window& w = down_.windows[emitted_];
      if (pushed_ < w.start + w.count) return;
      for (uint32_t n = 0; n < w.count; ++n) rows_[n] = &ring_[((w.start + n) % down_.widest) * stride_];
      down_kernel(rows_.data(), &down_.weights[w.weights], w.count, stride_, row_.data());
    }
    out_(emitted_, row_.data());
    ++emitted_;
  }
}

}  // namespace image_placeholders
