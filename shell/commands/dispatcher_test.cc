#include "shell/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace commands {
namespace {

// The answer of a call as text: the value's JSON, or "error: " and the text.
std::string answer(const Dispatcher& d, const std::string& name, const std::string& args) {
  auto r = d.call(name, Json::parse(args));
  return r ? r->dump() : "error: " + r.error();
}

// A table of probes shaped like the real commands: each reads its arguments
// and answers them back.
Dispatcher probes() {
  Dispatcher d;
  d.add("list_fields", [](Args& a) -> base::Result<Json> {
    int64_t id = a.i64("classId");
    if (!a.ok()) return base::Error(a.refusal());
    return Json(id);
  });
  d.add("add_field", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    std::string key = a.text("key");
    std::string label = a.text("label");
    auto default_value = a.optional_text("defaultValue");
    auto required = a.optional_boolean("required");
    auto options = a.optional_texts("options");
    if (!a.ok()) return base::Error(a.refusal());
    return Json{class_id, key, label, default_value.value_or("<absent>"),
                required.value_or(false), options.value_or(std::vector<std::string>{"<absent>"})};
  });
  d.add("update_field", [](Args& a) -> base::Result<Json> {
    bool required = a.boolean("required");
    if (!a.ok()) return base::Error(a.refusal());
    return Json(required);
  });
  d.add("reorder_fields", [](Args& a) -> base::Result<Json> {
    auto ids = a.i64s("ids");
    if (!a.ok()) return base::Error(a.refusal());
    return Json(ids);
  });
  d.add("compute_context", [](Args& a) -> base::Result<Json> {
    ValueMap values = a.value_map("values");
    if (!a.ok()) return base::Error(a.refusal());
    return Json(values.size());
  });
  d.add("fails", [](Args&) -> base::Result<Json> { return base::Error("База не найдена: x"); });
  return d;
}

TEST(DispatcherTest, UnknownNamesAreRefusedAsSent) {
  Dispatcher d = probes();
  d.add("ping", [](Args&) -> base::Result<Json> { return Json("pong"); });
  EXPECT_EQ(answer(d, "ping", "{}"), "\"pong\"");
  EXPECT_EQ(answer(d, "Ping", "{}"), "error: command Ping not found");
  EXPECT_EQ(answer(d, "ping ", "{}"), "error: command ping  not found");
  EXPECT_EQ(answer(d, "nope", "{}"), "error: command nope not found");
}

TEST(DispatcherTest, RefusalTexts) {
  const std::string lf = "invalid args `classId` for command `list_fields`: ";
  struct Case {
    std::string command, args, want;
  } cases[] = {
      {"list_fields", R"({"classId":7})", "7"},
      {"list_fields", R"({"classId":-9223372036854775808})", "-9223372036854775808"},
      {"list_fields", R"({"classId":9223372036854775807})", "9223372036854775807"},
      {"list_fields", R"({"classId":"7"})",
       "error: " + lf + "invalid type: string \"7\", expected i64"},
      {"list_fields", R"({"classId":7.0})",
       "error: " + lf + "invalid type: floating point `7.0`, expected i64"},
      {"list_fields", R"({"classId":1.5})",
       "error: " + lf + "invalid type: floating point `1.5`, expected i64"},
      {"list_fields", R"({"classId":-0.000125})",
       "error: " + lf + "invalid type: floating point `-0.000125`, expected i64"},
      {"list_fields", R"({"classId":1e20})",
       "error: " + lf + "invalid type: floating point `100000000000000000000.0`, expected i64"},
      {"list_fields", R"({"classId":9223372036854775808})",
       "error: " + lf + "invalid value: integer `9223372036854775808`, expected i64"},
      {"list_fields", R"({"classId":-9223372036854775809})",
       "error: " + lf + "invalid type: floating point `-9223372036854776000.0`, expected i64"},
      {"list_fields", R"({"classId":null})", "error: " + lf + "invalid type: null, expected i64"},
      {"list_fields", R"({"classId":true})",
       "error: " + lf + "invalid type: boolean `true`, expected i64"},
      {"list_fields", R"({"classId":[7]})", "error: " + lf + "invalid type: sequence, expected i64"},
      {"list_fields", R"({"classId":{}})", "error: " + lf + "invalid type: map, expected i64"},
      {"list_fields", R"({"classId":"a\"b\\c\n\t\u0001й"})",
       "error: " + lf + R"(invalid type: string "a\"b\\c\n\t\u{1}й", expected i64)"},
      {"list_fields", R"({"classid":7})",
       "error: " + lf + "command list_fields missing required key classId"},
      {"list_fields", R"([7])", "error: " + lf + "command list_fields missing required key classId"},
      {"list_fields", R"(null)", "error: " + lf + "command list_fields missing required key classId"},
      // The first failing argument in reading order decides.
      {"add_field", R"({"classId":1})",
       "error: invalid args `key` for command `add_field`: "
       "command add_field missing required key key"},
      {"add_field", R"({"classId":"x","key":5})",
       "error: invalid args `classId` for command `add_field`: "
       "invalid type: string \"x\", expected i64"},
      // Optional arguments: missing or null are absent, anything else is read strictly.
      {"add_field", R"({"classId":1,"key":"k","label":"L","defaultValue":null,"extra":[1]})",
       R"([1,"k","L","<absent>",false,["<absent>"]])"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","required":true,"options":["a","b"]})",
       R"([1,"k","L","<absent>",true,["a","b"]])"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","required":"true"})",
       "error: invalid args `required` for command `add_field`: "
       "invalid type: string \"true\", expected a boolean"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","options":"a"})",
       "error: invalid args `options` for command `add_field`: "
       "invalid type: string \"a\", expected a sequence"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","options":["a",2]})",
       "error: invalid args `options` for command `add_field`: "
       "invalid type: integer `2`, expected a string"},
      {"update_field", R"({"required":null})",
       "error: invalid args `required` for command `update_field`: "
       "invalid type: null, expected a boolean"},
      {"reorder_fields", R"({"ids":[3,1,2]})", "[3,1,2]"},
      {"reorder_fields", R"({"ids":[3,"1"]})",
       "error: invalid args `ids` for command `reorder_fields`: "
       "invalid type: string \"1\", expected i64"},
      {"compute_context", R"({"values":{"a":"1","b":""}})", "2"},
      {"compute_context", R"({"values":{"a":"1","b":5}})",
       "error: invalid args `values` for command `compute_context`: "
       "invalid type: integer `5`, expected a string"},
      {"compute_context", R"({"values":["a"]})",
       "error: invalid args `values` for command `compute_context`: "
       "invalid type: sequence, expected a map"},
      {"fails", "{}", "error: База не найдена: x"},
  };
  Dispatcher d = probes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    EXPECT_EQ(answer(d, c.command, c.args), c.want);
  }
}

TEST(DispatcherTest, AsyncCommandAnswersLater) {
  Dispatcher d;
  Dispatcher::Reply kept;
  d.add_async("later", [&kept](Json, Dispatcher::Reply reply) { kept = std::move(reply); });
  std::vector<std::string> answers;
  d.handle("later", Json::object(), [&](base::Result<Json> r) { answers.push_back(r->dump()); });
  EXPECT_TRUE(answers.empty());
  kept(Json(1));
  EXPECT_EQ(answers, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace commands
