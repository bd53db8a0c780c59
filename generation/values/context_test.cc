/*
 * Checks build_context through its results: field lists and entered values go in, and the finished
 * context or the error text is compared. Small makers supply the fields, and build() flattens
 * either outcome into one string, so a single table can hold successes and refusals side by side.
 * The table runs with the value transforms. The other two tests cover what such a string cannot
 * show: how often a shared field is computed, counted through a substituted transform, and that a
 * chain of 20000 fields resolves, or is refused once it closes into a loop.
 */
#include "generation/values/context.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace context {
namespace {

// The other two makers start from this field and overwrite its type; left as it is, its value is
// whatever was entered under the key.
models::FieldInfo plain(const std::string& key) {
  models::FieldInfo f;
  f.key = key;
  f.field_type = "text";
  return f;
}

// The text is stored untrimmed. The builder trims it before evaluating, which is why " price * qty
// " is quoted without its outer spaces in the expected error.
models::FieldInfo formula(const std::string& key, const std::string& text) {
  models::FieldInfo f = plain(key);
  f.field_type = "formula";
  f.formula = text;
  return f;
}

// With a type other than "formula" the builder looks up the source key, also trimmed, and hands
// its value to the named transform.
models::FieldInfo transformed(const std::string& key, const std::string& source,
                              const std::string& transform) {
  models::FieldInfo f = plain(key);
  f.field_type = "computed";
  f.source_key = source;
  f.transform = transform;
  return f;
}

// The context as sorted "key=value" lines, or the error text.
std::string build(const std::vector<models::FieldInfo>& fields, const ValueMap& values) {
  auto result = build_context(fields, values);
  if (!result) return result.error();
  // ValueMap is unordered, so the entries go through a sorted map; otherwise the expected strings
  // would depend on hash order.
  std::map<std::string, std::string> sorted(result->begin(), result->end());
  std::string out;
  for (const auto& [k, v] : sorted) out += k + "=" + v + ";";
  return out;
}

TEST(ContextTest, Builds) {
  // The last member holds either the flattened context or the full error text, matching the two
  // outcomes of build().
  struct Case {
    std::string name;
    std::vector<models::FieldInfo> fields;
    ValueMap values;
    std::string context;
  };
  // The rows pin down where a name is found. A qty that is a field without a value reads as empty
  // text, which the formula counts as zero, so the total is 0; a qty that is neither a field nor
  // entered is an error. Entered text stays as typed while results use a point: "1 200,50" times 3
  // gives 3601.5. With k listed twice the index keeps the later field, and both passes over k
  // yield its value, 2.
  const std::vector<Case> cases = {
      {"no computed field keeps every entered key",
       {plain("a")}, {{"a", "1"}, {"other", "x"}}, "a=1;other=x;"},
      {"formula over typed amounts",
       {plain("price"), plain("qty"), formula("total", "price * qty")},
       {{"price", "1 200,50"}, {"qty", "3"}}, "price=1 200,50;qty=3;total=3601.5;"},
      {"name neither a field nor entered",
       {plain("price"), formula("total", " price * qty ")}, {{"price", "2"}},
       "В формуле «price * qty» неизвестное поле «qty»."},
      {"field without an entered value reads as zero",
       {plain("price"), plain("qty"), formula("total", "price * qty")}, {{"price", "2"}},
       "price=2;total=0;"},
      {"entered key that is no field",
       {formula("total", "extra + 1")}, {{"extra", "4"}}, "extra=4;total=5;"},
      {"computed field listed later is computed first",
       {formula("b", "a + 1"), formula("a", "2 * 3")}, {}, "a=6;b=7;"},
      {"self reference",
       {formula("a", "a + 1")}, {}, "Циклическая зависимость вычисляемых полей: a -> a."},
      {"two fields using each other",
       {formula("a", "b + 1"), formula("b", "a + 1")}, {},
       "Циклическая зависимость вычисляемых полей: a -> b -> a."},
      {"transform sourced from itself",
       {transformed("x", "x", "sum_words")}, {{"x", "1"}},
       "Циклическая зависимость вычисляемых полей: x -> x."},
      {"cycle through a transform",
       {formula("a", "b"), transformed("b", "a", "none")}, {},
       "Циклическая зависимость вычисляемых полей: a -> b -> a."},
      {"names decline through their transforms, spelt as typed",
       {plain("fio"), transformed("to", "fio", "fio_dative"), transformed("of", "fio", "fio_genitive")},
       {{"fio", "Федоров Семен Петрович"}},
       "fio=Федоров Семен Петрович;of=Федорова Семена Петровича;to=Федорову Семену Петровичу;"},
      {"a woman's foreign first name stays",
       {plain("fio"), transformed("of", "fio", "fio_genitive")}, {{"fio", "Тюрина Жаклин Петровна"}},
       "fio=Тюрина Жаклин Петровна;of=Тюриной Жаклин Петровны;"},
      {"blank formula keeps the entered value",
       {formula("a", "  ")}, {{"a", "typed"}}, "a=typed;"},
      {"blank formula without a value is empty",
       {formula("a", "")}, {}, "a=;"},
      {"transform none copies its source",
       {plain("s"), transformed("c", " s ", "none")}, {{"s", "abc"}}, "c=abc;s=abc;"},
      {"blank source key gives empty text",
       {transformed("c", " ", "sum_words")}, {{"c", "typed"}}, "c=;"},
      {"computed value replaces an entered one",
       {formula("a", "1 + 1")}, {{"a", "typed"}}, "a=2;"},
      {"source key found only among entered values",
       {transformed("w", "amount", "sum_words")}, {{"amount", "3.99"}},
       "amount=3.99;w=Три рубля 99 копеек;"},
      {"source key found nowhere",
       {transformed("d", "missing", "date_short")}, {}, "d=;"},
      {"transform over a computed source",
       {transformed("w", "t", "sum_words"), formula("t", "2 * 2")}, {},
       "t=4;w=Четыре рубля 00 копеек;"},
      {"formula type wins over transform settings",
       {[] { auto f = formula("a", "5"); f.source_key = "s"; f.transform = "sum_words"; return f; }()},
       {{"s", "1"}}, "a=5;s=1;"},
      {"formula error passes through",
       {plain("d"), formula("a", "d + 1")}, {{"d", "12.05.2024"}},
       "Поле «d»: дата «12.05.2024» не является числом."},
      {"later duplicate key is the one found",
       {formula("k", "1"), formula("k", "2")}, {}, "k=2;"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message; since EXPECT_EQ does not stop the loop, the remaining
    // rows still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(build(c.fields, c.values), c.context);
  }
}

TEST(ContextTest, ComputesANeededFieldOnce) {
  // Captured by reference, so the count stays shared even when the lambda is copied into a
  // TransformFn.
  int calls = 0;
  auto counting = [&](std::string_view name, std::string_view value) {
    ++calls;
    return std::string(name) + ":" + std::string(value);
  };
  // The shared field comes last on purpose, so "first" has to request it before the loop over the
  // fields gets there.
  const std::vector<models::FieldInfo> fields = {
      transformed("first", "shared", "outer"), transformed("second", "shared", "outer"),
      transformed("shared", "src", "inner")};
  auto result = build_context(fields, {{"src", "v"}}, counting);
  ASSERT_TRUE(result.ok()) << result.error();
  // One inner call and two outer ones. The first attempt at "first" stops at the missing source
  // before its transform is called, so the repeat adds nothing, and "second" finds the shared
  // value already stored.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(result->at("shared"), "inner:v");
  EXPECT_EQ(result->at("first"), "outer:inner:v");
  EXPECT_EQ(result->at("second"), "outer:inner:v");
}


TEST(ContextTest, LongChainsDoNotExhaustTheStack) {
  // Each field uses the next one; the last is entered. Nested evaluation of
  // such chains used to overflow the thread's stack.
  constexpr int kLength = 20000;
  std::vector<models::FieldInfo> formulas;
  std::vector<models::FieldInfo> transforms;
  for (int i = 0; i < kLength; ++i) {
    const std::string next = "f" + std::to_string(i + 1);
    formulas.push_back(formula("f" + std::to_string(i), next + " + 1"));
    transforms.push_back(transformed("f" + std::to_string(i), next, "none"));
  }
  // The key f20000 belongs to no field, so the chain ends at an entered value. As f0 is resolved
  // first, all 20000 fields are under way before one is finished.
  auto sum = build_context(formulas, {{"f" + std::to_string(kLength), "0"}});
  ASSERT_TRUE(sum.ok()) << sum.error();
  // Each link adds 1 to the entered 0: f19999 is 1, f19998 is 2, and so on up to 20000 at f0.
  EXPECT_EQ(sum->at("f0"), std::to_string(kLength));
  EXPECT_EQ(sum->at("f19999"), "1");

  auto copy = build_context(transforms, {{"f" + std::to_string(kLength), "end"}});
  ASSERT_TRUE(copy.ok()) << copy.error();
  EXPECT_EQ(copy->at("f0"), "end");

  // Closing the chain into a loop is refused with the whole path.
  transforms.back().source_key = "f0";
  auto cycle = build_context(transforms, {});
  ASSERT_FALSE(cycle.ok());
  EXPECT_TRUE(cycle.error().starts_with("Циклическая зависимость вычисляемых полей: f0 -> f1 -> "));
  // The message lists all 20000 keys, so a failure prints only its beginning.
  EXPECT_TRUE(cycle.error().ends_with(" -> f19999 -> f0.")) << cycle.error().substr(0, 80);
}

}  // namespace
}  // namespace context
