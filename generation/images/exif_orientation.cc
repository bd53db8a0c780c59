/*
 * Reads the byte order from the block's first four bytes, then walks the entries of its first IFD
 * until it meets the Orientation tag. The small lambdas that assemble numbers check no bounds
 * themselves, so a size test has to come before each group of reads.
 */
#include "generation/images/exif_orientation.h"

#include <cstddef>

namespace image_placeholders {

int exif_orientation(std::string_view tiff) {
  if (tiff.substr(0, 6) == std::string_view("Exif\0\0", 6)) tiff.remove_prefix(6);
  if (tiff.size() < 8) return 1;
  bool big_endian;
  if (tiff.substr(0, 4) == std::string_view("MM\0*", 4)) {
    big_endian = true;
  } else if (tiff.substr(0, 4) == std::string_view("II*\0", 4)) {
    big_endian = false;
  } else {
    return 1;
  }
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(tiff[i])); };
  auto u16 = [&](size_t at) {
    return big_endian ? (byte(at) << 8 | byte(at + 1)) : (byte(at + 1) << 8 | byte(at));
  };
  auto u32 = [&](size_t at) {
    return big_endian ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at));
  };
  const size_t ifd = u32(4);
  // Comparing before subtracting keeps the unsigned difference from wrapping, so an offset of
  // 0xFFFFFFF0 ends here.
  if (ifd > tiff.size() || tiff.size() - ifd < 2) return 1;
  const size_t entries = u16(ifd);
  for (size_t i = 0; i < entries; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (entry > tiff.size() || tiff.size() - entry < 12) return 1;
    if (u16(entry) != 0x0112) continue;
    if (u16(entry + 2) != 3 || u32(entry + 4) < 1) return 1;  // one SHORT expected
    // A SHORT fills the first two of the four value bytes in either byte order.
    const uint32_t value = u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace image_placeholders
