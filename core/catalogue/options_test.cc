/*
 * Checks the choice cleaning and type names with plain values, without a database. Reading and
 * writing have separate cases because only reading drops repeats.
 */
#include "core/catalogue/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalogue {
namespace {

using Strings = std::vector<std::string>;

TEST(OptionsTest, ParseOptions) {
  struct Case {
    const char* stored;
    Strings want;
  };
  // In the long list the second "1" does not use up a place, so "10" is still kept and "11" is
  // cut. The last case shows that trimming covers Unicode spaces, not just ASCII ones.
  const std::vector<Case> cases = {
      {"[]", {}},
      {"not json", {}},
      {R"({"a":"b"})", {}},
      {R"("a")", {}},
      {"", {}},
      {R"( [1, "", " a ", "a", null, ["b"], "A"] )", {"a", "A"}},
      {R"(["Да","Нет","Да"])", {"Да", "Нет"}},
      {R"(["1","2","3","1","4","5","6","7","8","9","10","11"])",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {R"(["\u00a0x\u3000"])", {"x"}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.stored);
    EXPECT_EQ(parse_options(t.stored), t.want);
  }
}

TEST(OptionsTest, CleanAndWrite) {
  EXPECT_EQ(clean_options({" Да ", "", "Нет", "Да", " "}), (Strings{"Да", "Нет", "Да"}));
  EXPECT_EQ(options_text({}), "[]");
  EXPECT_EQ(options_text({"Да", "a\"b\\c\n\x01"}), "[\"Да\",\"a\\\"b\\\\c\\n\\u0001\"]");
}

TEST(OptionsTest, NormalizeFieldType) {
  for (const char* kept : {"textarea", "date", "number", "fio", "computed", "formula", "choice", "image"}) {
    EXPECT_EQ(normalize_field_type(kept), kept);
  }
  // "text" is not in the known list itself; it comes out right through the fallback.
  for (const char* other : {"text", "", "Date", " date", "date ", "list"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(normalize_field_type(other), "text");
  }
}

}  // namespace
}  // namespace catalogue
