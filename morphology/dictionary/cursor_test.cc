/*
 * Reads seven bytes as 2 + 4, leaving one, so that the later reads meet the end of the range.
 */
#include "morphology/dictionary/cursor.h"

#include <string>

#include "gtest/gtest.h"

namespace morph {
namespace {

TEST(CursorTest, ReadsLittleEndianAndStopsWithoutMovingAtTheEnd) {
  const std::string bytes("\x01\x02\x03\x04\x05\x06\x07", 7);
  Cursor cursor(bytes);
  EXPECT_EQ(cursor.u16().value(), 0x0201);
  EXPECT_EQ(cursor.u32().value(), 0x06050403u);
  auto too_far = cursor.u32();
  ASSERT_FALSE(too_far.ok());
  EXPECT_EQ(too_far.error(), BinaryError(BinaryError::UnexpectedEnd{6, 4, 1}));
  EXPECT_EQ(cursor.position(), 6u);
  EXPECT_FALSE(cursor.u16().ok());
  // The failed u32 and u16 consumed nothing, so the last byte is still there to take.
  EXPECT_EQ(cursor.take(1).value(), "\x07");
  EXPECT_EQ(cursor.take(0).value(), "");
  EXPECT_EQ(cursor.take(1).error(), BinaryError(BinaryError::UnexpectedEnd{7, 1, 0}));
}

}  // namespace
}  // namespace morph
