/*
 * Checks the decoder against accepted and refused texts, and the encoder against the accepted
 * ones. Refusals are compared as whole Base64Error values, so kind, offset and byte must all
 * match.
 */
#include "base/base64.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(Base64Test, DecodesCanonicalText) {
  // The byte strings with zeros are built with an explicit length, since a plain literal would end
  // at its first zero byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"ABsAAA==", std::string("\x00\x1B\x00\x00", 4)},
      {"A7EABA==", std::string("\x03\xB1\x00\x04", 4)},
      {"+/+/", "\xFB\xFF\xBF"},
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    auto decoded = base64_decode(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, bytes);
    // Encoding the expected bytes must give back the same text, which holds because each value has
    // one accepted form.
    EXPECT_EQ(base64_encode(bytes), text);
  }
}

TEST(Base64Test, RefusesAnythingButTheCanonicalForm) {
  using K = Base64Error::Kind;
  // In "Zm9=" the '9' is 61, binary 111101; its last two bits fall outside the second byte and are
  // not zero.
  const std::vector<std::pair<std::string, Base64Error>> cases = {
      {"Zg", {K::kInvalidLength, 2, 0}},          // padding left out
      {"Zg=", {K::kInvalidLength, 3, 0}},
      {"Zh==", {K::kNonZeroTrailingBits, 1, 'h'}},  // bits left over after "f"
      {"Zm9=", {K::kNonZeroTrailingBits, 2, '9'}},
      {"Zg==Zg==", {K::kInvalidByte, 2, '='}},  // padding inside
      {"Z===", {K::kInvalidByte, 1, '='}},
      {"====", {K::kInvalidByte, 0, '='}},
      {"Zm-v", {K::kInvalidByte, 2, '-'}},      // URL-safe alphabet
      {"Zm9v\n", {K::kInvalidLength, 5, 0}},
      {"Zm 9", {K::kInvalidByte, 2, ' '}},
      {"Z=g=", {K::kInvalidByte, 1, '='}},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), want) << decoded.error();
  }
}

}  // namespace
}  // namespace base
