/*
 * Checks read_field_info against whole refusal texts as well as values, so a change of wording or
 * of checking order fails here. The first two tests start from kFull, a complete object, and add
 * to it or overwrite members; the later ones spell out their own input, where absence, order or
 * length is the point. The table-driven tests name the running case through SCOPED_TRACE.
 */
#include "core/field_info_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace models {
namespace {

using nlohmann::ordered_json;

// All ten keys in the reader's order, each with a value of the right kind. Refusals relies on this
// order when a case spoils two members.
constexpr const char* kFull =
    R"({"id":5,"key":"k","label":"L","fieldType":"choice","defaultValue":"d",)"
    R"("required":true,"sourceKey":"s","transform":"none","formula":"f","options":["a","b"]})";

TEST(FieldInfoReaderTest, ReadsAllTenKeysAndIgnoresOthers) {
  ordered_json j = ordered_json::parse(kFull);
  // This value would be refused under any of the ten keys, so success shows that an unknown member
  // is not inspected.
  j["extra"] = ordered_json::array({1, nullptr});
  auto r = read_field_info(j);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, (FieldInfo{5, "k", "L", "choice", "d", true, "s", "none", "f", {"a", "b"}}));

  // The same values as an array, and the written form reads back.
  auto a = read_field_info(ordered_json::parse(
      R"([5,"k","L","choice","d",true,"s","none","f",["a","b"]])"));
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(*a, *r);
  // ordered_json(*r) goes through to_json in models.cc, which ties the writer's key names to the
  // reader's.
  auto back = read_field_info(ordered_json(*r));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, *r);
}

TEST(FieldInfoReaderTest, Refusals) {
  struct Case {
    const char* name;
    std::string json;  // applied as a patch to the full object unless it is not an object
    std::string want;
  };
  // 1e20 is parsed as a floating-point number because of its exponent, while 9223372036854775808
  // still fits uint64_t and is named as an integer. The escaped-text case also sets formula to 7,
  // yet the boolean is reported, since required stands before formula in kFull.
  const std::vector<Case> cases = {
      {"required as string", R"({"required":"true"})",
       R"(invalid type: string "true", expected a boolean)"},
      {"key null", R"({"key":null})", "invalid type: null, expected a string"},
      {"id fraction", R"({"id":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {"id beyond every integer", R"({"id":1e20})",
       "invalid type: floating point `100000000000000000000.0`, expected i64"},
      {"id out of range", R"({"id":9223372036854775808})",
       "invalid type: integer `9223372036854775808`, expected i64"},
      {"options not a list", R"({"options":"a"})",
       R"(invalid type: string "a", expected a sequence)"},
      {"option not a string", R"({"options":["a",2]})",
       "invalid type: integer `2`, expected a string"},
      {"label a map", R"({"label":{}})", "invalid type: map, expected a string"},
      {"escaped text", R"({"formula":7,"required":"a\"b\n"})",
       R"(invalid type: string "a\"b\n", expected a boolean)"},
      {"invisible character", R"({"required":"a\u200b"})",
       R"(invalid type: string "a\u{200b}", expected a boolean)"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    ordered_json j = ordered_json::parse(kFull);
    // Members keep their place; a patch replaces values in place.
    const ordered_json patch = ordered_json::parse(t.json);
    for (const auto& [k, v] : patch.items()) j[k] = v;
    auto r = read_field_info(j);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), t.want);
  }
}

// Both members are wrong and eight keys are absent. The boolean is reported because required comes
// first in the object, although id leads kKeys.
TEST(FieldInfoReaderTest, FirstWrongMemberInObjectOrderWins) {
  auto r = read_field_info(ordered_json::parse(R"({"required":1,"id":"x"})"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid type: integer `1`, expected a boolean");
}

TEST(FieldInfoReaderTest, MissingAndLengthAndShape) {
  struct Case {
    const char* name;
    std::string json;
    std::string want;
  };
  // With both id and options absent, id is named because the search for gaps follows kKeys. The
  // eleven-element array has ten good values in front, so the length is the first thing wrong with
  // it.
  const std::vector<Case> cases = {
      {"no options", R"({"id":5,"key":"k","label":"L","fieldType":"t","defaultValue":"",)"
                     R"("required":true,"sourceKey":"","transform":"","formula":""})",
       "missing field `options`"},
      {"no id and no options", R"({"key":"k","label":"L","fieldType":"t","defaultValue":"",)"
                               R"("required":true,"sourceKey":"","transform":"","formula":""})",
       "missing field `id`"},
      {"empty object", "{}", "missing field `id`"},
      {"short array", R"([1,"k","l"])",
       "invalid length 3, expected struct FieldInfo with 10 elements"},
      {"short array with a bad element", R"([1,2])", "invalid type: integer `2`, expected a string"},
      {"long array", R"([5,"k","L","t","",true,"","","",[],0])",
       "invalid length 11, expected fewer elements in array"},
      {"string", R"("x")", R"(invalid type: string "x", expected struct FieldInfo)"},
      {"null", "null", "invalid type: null, expected struct FieldInfo"},
      {"bool", "false", "invalid type: boolean `false`, expected struct FieldInfo"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    auto r = read_field_info(ordered_json::parse(t.json));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), t.want);
  }
}

// Empty strings and an empty list count as present values. The id -1 also takes the signed branch
// of the reader, which the positive ids elsewhere do not reach.
TEST(FieldInfoReaderTest, EmptyTextsAreAccepted) {
  auto r = read_field_info(ordered_json::parse(
      R"({"id":-1,"key":"","label":"","fieldType":"","defaultValue":"",)"
      R"("required":false,"sourceKey":"","transform":"","formula":"","options":[]})"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->id, -1);
  EXPECT_TRUE(r->key.empty());
}

}  // namespace
}  // namespace models
