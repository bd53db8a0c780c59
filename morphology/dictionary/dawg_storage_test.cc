/*
 * Builds small graph files byte by byte, breaks them in one place and compares the exact error,
 * offsets and counts included, that Storage::decode returns. A correct file must come back with
 * the same units and guide entries. The last test goes through the wrapper classes, which add the
 * path of the table to a decode error and report a missing file as an IoError.
 */
#include "morphology/dictionary/dawg_storage.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "morphology/dictionary/dawg_integer_dawg.h"
#include "morphology/dictionary/dawg_record_dawg.h"

namespace morph::dawg {
namespace {

// Writes the low byte first, so 0x0000C000 becomes 00 C0 00 00 whatever the byte order of the
// machine.
void put_u32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A graph file with the given units, guide count and guide bytes.
std::string file(const std::vector<std::uint32_t>& units, std::uint32_t guide_count, const std::string& guide) {
  std::string out;
  put_u32(out, static_cast<std::uint32_t>(units.size()));
  for (std::uint32_t u : units) put_u32(out, u);
  put_u32(out, guide_count);
  return out + guide;
}

TEST(StorageDecodeTest, RefusesMalformedFiles) {
  // 20 bytes: the unit count at 0, two units at 4, the guide count at 12 and two guide entries at
  // 16. The offsets in the cut-off cases below follow from these places.
  const std::string two_units = file({0, 0}, 2, std::string(4, '\0'));
  struct Case {
    std::string name;
    std::string bytes;
    BinaryError want;
  };
  // A unit count larger than the data is reported with the number of whole units present: 16 and
  // 18 bytes after the count both give 4. The explicit lengths keep the zero bytes of the
  // literals, which would otherwise end the string after 0x05.
  const std::vector<Case> cases = {
      {"3 bytes", std::string(3, '\0'), BinaryError::UnexpectedEnd{0, 4, 3}},
      {"empty", "", BinaryError::UnexpectedEnd{0, 4, 0}},
      {"no units", file({}, 0, ""), BinaryError::EmptyDawg{}},
      {"5 units, 4 present", std::string("\x05\0\0\0", 4) + std::string(16, '\0'), BinaryError::CountMismatch{5, 4}},
      {"5 units, 4 and a half present", std::string("\x05\0\0\0", 4) + std::string(18, '\0'),
       BinaryError::CountMismatch{5, 4}},
      {"no guide count", two_units.substr(0, 4 + 8 + 2), BinaryError::UnexpectedEnd{12, 4, 2}},
      {"guide count differs", file({0, 0}, 3, std::string(6, '\0')), BinaryError::CountMismatch{2, 3}},
      {"short guide", two_units.substr(0, two_units.size() - 1), BinaryError::UnexpectedEnd{16, 4, 3}},
      {"trailing byte", two_units + "x", BinaryError::TrailingData{20, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto storage = Storage::decode(c.bytes);
    ASSERT_FALSE(storage.ok());
    EXPECT_EQ(storage.error(), c.want) << storage.error();
  }
}

TEST(StorageDecodeTest, CopiesUnitsAndGuide) {
  auto storage = Storage::decode(file({0x0000C000, 0x80000007}, 2, std::string("\x61\x00\x00\x62", 4)));
  ASSERT_TRUE(storage.ok()) << storage.error();
  EXPECT_EQ(storage->units(), (std::vector<std::uint32_t>{0x0000C000, 0x80000007}));
  EXPECT_EQ(storage->guide(), (std::vector<GuideEntry>{{0x61, 0}, {0, 0x62}}));
}

TEST(DawgWrapperTest, DecodeAndReadFailuresCarryThePath) {
  // Three bytes cannot hold the four-byte unit count, so decoding stops at offset 0.
  auto bad = IntegerDawg::from_bytes("abc", "<memory>/p_t_given_w.intdawg");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().to_string(),
            "invalid binary dictionary <memory>/p_t_given_w.intdawg: at byte 0: need 4 bytes, only 3 remain");
  auto missing = WordDawg::load("/nonexistent/words.dawg");
  ASSERT_FALSE(missing.ok());
  ASSERT_NE(missing.error().get_if<DictionaryError::IoError>(), nullptr);
  EXPECT_EQ(missing.error().path(), "/nonexistent/words.dawg");
}

}  // namespace
}  // namespace morph::dawg
