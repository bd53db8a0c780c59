/*
 * Tests the Dispatcher with small probe commands that echo their arguments, so that lookup,
 * argument reading and refusal texts are checked without the real core. Arguments are written as
 * JSON text and answers are compared as text. A large table pairs calls with their exact answers,
 * and separate tests cover unknown names and a command that replies after handle() has returned.
 */
#include "shell/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace commands {
namespace {

// The answer of a call as text: the value's JSON, or "error: " and the text.
std::string answer(const Dispatcher& d, const std::string& name, const std::string& args) {
  // Parsing from text lets a case send numbers exactly as a page would write them, such as 7.0,
  // 1e20 or integers beyond 64 bits.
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
    // The "<absent>" marker keeps an argument that was not given apart from an empty string or an
    // empty list. The answer is a JSON array in reading order.
    return Json{class_id, key, label, default_value.value_or("<absent>"),
                required.value_or(false), options.value_or(std::vector<std::string>{"<absent>"})};
  });
  // Reads `required` strictly, where the add_field probe reads it as optional; null is therefore
  // refused here and accepted there.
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
    // Answers only the number of entries, which is enough to show that the whole map was read,
    // including a value that is an empty string.
    return Json(values.size());
  });
  // Reads no arguments and fails by itself, to show that a command's own error text passes through
  // without the prefix used for argument refusals.
  d.add("fails", [](Args&) -> base::Result<Json> { return base::Error("База не найдена: x"); });
  return d;
}

TEST(DispatcherTest, UnknownNamesAreRefusedAsSent) {
  Dispatcher d = probes();
  // Registered before the first call, as the dispatcher requires, and only in this test's own
  // table.
  d.add("ping", [](Args&) -> base::Result<Json> { return Json("pong"); });
  EXPECT_EQ(answer(d, "ping", "{}"), "\"pong\"");
  // Lookup ignores neither case nor blanks, and the refusal quotes the name as sent, so the
  // trailing space in the next case shows up in its text.
  EXPECT_EQ(answer(d, "Ping", "{}"), "error: Команда «Ping» не найдена.");
  EXPECT_EQ(answer(d, "ping ", "{}"), "error: Команда «ping » не найдена.");
  EXPECT_EQ(answer(d, "nope", "{}"), "error: Команда «nope» не найдена.");
}

// The refusal of an argument of the wrong kind, and of a missing one.
std::string bad(const std::string& command, const std::string& key, const std::string& reason) {
  // Builds the full expected text, including the "error: " prefix that answer() adds, so a table
  // row states only the reason.
  return "error: Команда " + command + ": аргумент «" + key + "» — " + reason + ".";
}
std::string missing(const std::string& command, const std::string& key) {
  return "error: Команда " + command + ": не передан обязательный аргумент «" + key + "».";
}

TEST(DispatcherTest, RefusalTextsNameTheArgumentInRussian) {
  // Most integer cases go through list_fields and classId, so this fixes both and leaves the
  // reason.
  const auto lf = [](const std::string& reason) { return bad("list_fields", "classId", reason); };
  const std::string integer = "ожидается целое число, получено: ";
  // The integer rows probe the edges of int64_t. Both limits are accepted. 9223372036854775808
  // still parses as an unsigned integer and is refused as out of range, while -9223372036854775809
  // fits no integer type, is parsed as a floating-point number and is refused as one, with rounded
  // digits.
  struct Case {
    std::string command, args, want;
  } cases[] = {
      {"list_fields", R"({"classId":7})", "7"},
      {"list_fields", R"({"classId":-9223372036854775808})", "-9223372036854775808"},
      {"list_fields", R"({"classId":9223372036854775807})", "9223372036854775807"},
      {"list_fields", R"({"classId":"7"})", lf(integer + "строка \"7\"")},
      {"list_fields", R"({"classId":7.0})", lf(integer + "дробное число 7.0")},
      {"list_fields", R"({"classId":1.5})", lf(integer + "дробное число 1.5")},
      {"list_fields", R"({"classId":-0.000125})", lf(integer + "дробное число -0.000125")},
      {"list_fields", R"({"classId":1e20})", lf(integer + "дробное число 100000000000000000000.0")},
      {"list_fields", R"({"classId":9223372036854775808})",
       lf("значение целое число 9223372036854775808 вне допустимых пределов (ожидается целое число)")},
      {"list_fields", R"({"classId":-9223372036854775809})",
       lf(integer + "дробное число -9223372036854776000.0")},
      {"list_fields", R"({"classId":null})", lf(integer + "null")},
      {"list_fields", R"({"classId":true})", lf(integer + "логическое значение true")},
      {"list_fields", R"({"classId":[7]})", lf(integer + "список")},
      {"list_fields", R"({"classId":{}})", lf(integer + "объект")},
      // A text that looks like the reader's grammar stays as it was sent.
      {"list_fields", R"({"classId":"x, expected a map"})",
       lf(integer + "строка \"x, expected a map\"")},
      {"list_fields", R"({"classId":"a\"b\\c\n\t\u0001й"})",
       lf(integer + R"(строка "a\"b\\c\n\t\u{1}й")")},
      {"list_fields", R"({"classid":7})", missing("list_fields", "classId")},
      {"list_fields", R"([7])", missing("list_fields", "classId")},
      {"list_fields", R"(null)", missing("list_fields", "classId")},
      // The first failing argument in reading order decides.
      {"add_field", R"({"classId":1})", missing("add_field", "key")},
      {"add_field", R"({"classId":"x","key":5})",
       bad("add_field", "classId", integer + "строка \"x\"")},
      // Optional arguments: missing or null are absent, anything else is read strictly.
      {"add_field", R"({"classId":1,"key":"k","label":"L","defaultValue":null,"extra":[1]})",
       R"([1,"k","L","<absent>",false,["<absent>"]])"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","required":true,"options":["a","b"]})",
       R"([1,"k","L","<absent>",true,["a","b"]])"},
      {"add_field", R"({"classId":1,"key":"k","label":"L","required":"true"})",
       bad("add_field", "required",
           "ожидается логическое значение (true или false), получено: строка \"true\"")},
      {"add_field", R"({"classId":1,"key":"k","label":"L","options":"a"})",
       bad("add_field", "options", "ожидается список, получено: строка \"a\"")},
      {"add_field", R"({"classId":1,"key":"k","label":"L","options":["a",2]})",
       bad("add_field", "options", "ожидается строка, получено: целое число 2")},
      {"update_field", R"({"required":null})",
       bad("update_field", "required", "ожидается логическое значение (true или false), получено: null")},
      {"reorder_fields", R"({"ids":[3,1,2]})", "[3,1,2]"},
      {"reorder_fields", R"({"ids":[3,"1"]})", bad("reorder_fields", "ids", integer + "строка \"1\"")},
      {"compute_context", R"({"values":{"a":"1","b":""}})", "2"},
      {"compute_context", R"({"values":{"a":"1","b":5}})",
       bad("compute_context", "values", "ожидается строка, получено: целое число 5")},
      {"compute_context", R"({"values":["a"]})",
       bad("compute_context", "values", "ожидается объект с текстовыми значениями, получено: список")},
      {"fails", "{}", "error: База не найдена: x"},
  };
  // One table serves all cases, since the dispatcher keeps nothing between calls and a refused
  // call cannot affect the next.
  Dispatcher d = probes();
  for (const Case& c : cases) {
    // Names the command and its arguments when a row fails, as the check itself is the same line
    // for every row.
    SCOPED_TRACE(c.command + " " + c.args);
    EXPECT_EQ(answer(d, c.command, c.args), c.want);
  }
}

TEST(DispatcherTest, AsyncCommandAnswersLater) {
  Dispatcher d;
  Dispatcher::Reply kept;
  // The command stores its reply instead of using it, which imitates work that finishes later
  // without needing a thread.
  d.add_async("later", [&kept](Json, Dispatcher::Reply reply) { kept = std::move(reply); });
  std::vector<std::string> answers;
  // Uses handle() and not call(): call() would wait for a reply that this same thread sends only
  // further down, and would never return.
  d.handle("later", Json::object(), [&](base::Result<Json> r) { answers.push_back(r->dump()); });
  // handle() has returned by now, and nothing may have been answered on the command's behalf.
  EXPECT_TRUE(answers.empty());
  // Sends the stored reply. It writes to `answers` by reference, so that vector must still be
  // alive here.
  kept(Json(1));
  // Exactly one entry shows that the late reply arrived and was delivered once.
  EXPECT_EQ(answers, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace commands
