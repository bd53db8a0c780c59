/*
 * Checks the tag reader against small TIFF blocks built in memory, whole and damaged, and the
 * pixel mapping against two corners of a 3 × 2 picture. The builder puts a width entry first, so
 * the reader must step over one entry before it reaches the tag under test.
 */
#include "generation/images/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>

namespace image_placeholders {
namespace {

// A TIFF block with one IFD entry: `tag` of type SHORT holding `value`.
std::string tiff(bool big_endian, uint16_t tag, uint16_t value, uint16_t type = 3) {
  auto u16 = [&](uint16_t v) {
    return big_endian ? std::string{static_cast<char>(v >> 8), static_cast<char>(v)}
                      : std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  };
  auto u32 = [&](uint32_t v) {
    return big_endian ? u16(static_cast<uint16_t>(v >> 16)) + u16(static_cast<uint16_t>(v))
                      : u16(static_cast<uint16_t>(v)) + u16(static_cast<uint16_t>(v >> 16));
  };
  // The header takes bytes 0 to 7, the entry count 8 and 9, the two entries start at 10 and 22,
  // and a zero next-IFD offset at 34 ends the 38 bytes.
  return (big_endian ? std::string("MM\0*", 4) : std::string("II*\0", 4)) + u32(8) + u16(2) +
         u16(0x0100) + u16(3) + u32(1) + u16(4000) + u16(0) +  // width, then the tag asked for
         u16(tag) + u16(type) + u32(1) + u16(value) + u16(0) + u32(0);
}

TEST(ExifOrientation, ReadsTheTagOrFallsBackToUpright) {
  // Kept apart because two damaged cases are cut from it: its first 20 bytes hold only 10 of the
  // first entry's 12.
  const std::string block = tiff(true, 0x0112, 6);
  const struct {
    const char* name;
    std::string bytes;
    int want;
  } cases[] = {
      {"big-endian", block, 6},
      {"little-endian", tiff(false, 0x0112, 8), 8},
      {"after the Exif prefix", std::string("Exif\0\0", 6) + tiff(false, 0x0112, 3), 3},
      {"no orientation tag", tiff(true, 0x0110, 6), 1},
      {"value out of range", tiff(true, 0x0112, 9), 1},
      {"not a SHORT", tiff(true, 0x0112, 6, 4), 1},
      {"cut inside the entries", block.substr(0, 20), 1},
      {"IFD offset past the end", std::string("MM\0*\xFF\xFF\xFF\xF0", 8) + block.substr(8), 1},
      {"not TIFF", "JFIF and more bytes", 1},
      {"empty", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exif_orientation(c.bytes), c.want) << c.name;
  }
}

// One corner cannot tell the orientations apart, since 1 and 5 both leave (0, 0) in place; the
// second corner separates them. For 6, (2, 0) becomes (2 - 1 - 0, 2) = (1, 2).
TEST(ExifOrientation, PlacesTheStoredCornersWhereTheUprightPictureHasThem) {
  // A 3 × 2 picture: where its stored top-left (0, 0) and top-right (2, 0) land.
  const struct {
    int orientation;
    Point top_left;
    Point top_right;
  } cases[] = {
      {1, {0, 0}, {2, 0}}, {2, {2, 0}, {0, 0}}, {3, {2, 1}, {0, 1}}, {4, {0, 1}, {2, 1}},
      {5, {0, 0}, {0, 2}}, {6, {1, 0}, {1, 2}}, {7, {1, 2}, {1, 0}}, {8, {0, 2}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    const Point a = oriented_point(c.orientation, 0, 0, 3, 2);
    const Point b = oriented_point(c.orientation, 2, 0, 3, 2);
    EXPECT_EQ(a.x, c.top_left.x);
    EXPECT_EQ(a.y, c.top_left.y);
    EXPECT_EQ(b.x, c.top_right.x);
    EXPECT_EQ(b.y, c.top_right.y);
  }
}

}  // namespace
}  // namespace image_placeholders
