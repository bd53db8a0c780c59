/*
 * Drives the catalogue commands through a real Dispatcher against a catalogue in a temporary data
 * folder. One test walks a class and its fields from creation to deletion, one checks that refused
 * calls leave no database file behind, and one covers compute_context from the generation
 * commands. The steps of the first test build on each other, because ids and field order come from
 * the calls before them.
 */
#include "shell/commands/catalogue_commands.h"

#include <gtest/gtest.h>

#include "shell/commands/dispatcher.h"
#include "shell/commands/generation_commands.h"
#include "core/catalogue/temp_data_folder.h"

namespace commands {
namespace {

class CatalogueCommandsTest : public testing::Test {
 protected:
  // Both groups share one dispatcher, so their names must not overlap: Dispatcher::add aborts on a
  // repeated name.
  CatalogueCommandsTest() {
    add_catalogue_commands(d_);
    add_generation_commands(d_);
  }

  // Flattens an answer to text. A JSON string keeps its quotes, success without a value reads
  // "null", and a failure is marked by the "error: " prefix.
  std::string answer(const std::string& name, const Json& args = Json::object()) {
    auto r = d_.call(name, args);
    return r ? r->dump() : "error: " + r.error();
  }

  // Each test gets its own fixture, and so its own folder, which is why ids start at 1 and one
  // test's classes do not show up in another.
  catalogue::TempDataFolder data_;
  Dispatcher d_;
};

TEST_F(CatalogueCommandsTest, ArgumentsReachTheCatalogue) {
  // Nothing has created the database yet, so listing fails and names the path it looked for.
  EXPECT_EQ(answer("list_classes"), "error: База не найдена: " +
                                        (data_.data_dir() / "blanko.db").string());
  EXPECT_EQ(answer("initialize_db"), "null");
  EXPECT_EQ(answer("create_class", {{"name", " Договор "}}), "1");
  EXPECT_EQ(answer("update_class", {{"id", 1}, {"name", "Акт"}, {"description", "d"},
                                    {"templatePath", ""}, {"filenamePattern", "{_class}"},
                                    {"addToken", true}}),
            "null");
  EXPECT_EQ(answer("list_classes"),
            R"([{"id":1,"name":"Акт","description":"d","templatePath":"",)"
            R"("filenamePattern":"{_class}","addToken":true}])");
  // Optional arguments that are null or missing take the catalogue's defaults.
  EXPECT_EQ(answer("add_field", {{"classId", 1}, {"key", "num"}, {"label", "Номер"},
                                 {"fieldType", "text"}, {"defaultValue", nullptr}}),
            "1");
  // Here `required` is given and defaultValue is missing altogether, where the call before sent
  // null; both fields list an empty defaultValue below.
  EXPECT_EQ(answer("add_field", {{"classId", 1}, {"key", "sum"}, {"label", "Сумма"},
                                 {"fieldType", "number"}, {"required", true}}),
            "2");
  // Field 1 was added first, so sending 2 before 1 is a real change that the list_fields answer
  // below can show.
  EXPECT_EQ(answer("reorder_fields", {{"ids", {2, 1}}}), "null");
  EXPECT_EQ(answer("update_field", {{"id", 1}, {"key", "num"}, {"label", "№"},
                                    {"fieldType", "text"}, {"required", false},
                                    {"formula", ""}, {"options", Json::array()},
                                    {"sourceKey", ""}, {"transform", "none"}}),
            "null");
  // Field 2 comes first because of the reorder, and field 1 keeps its second place although it was
  // updated afterwards. Its label is the new one.
  EXPECT_EQ(answer("list_fields", {{"classId", 1}}),
            R"([{"id":2,"key":"sum","label":"Сумма","fieldType":"number","defaultValue":"",)"
            R"("required":true,"sourceKey":"","transform":"none","formula":"","options":[]},)"
            R"({"id":1,"key":"num","label":"№","fieldType":"text","defaultValue":"",)"
            R"("required":false,"sourceKey":"","transform":"none","formula":"","options":[]}])");
  EXPECT_EQ(answer("delete_field", {{"id", 2}}), "null");
  // Field 1 still belongs to the class at this point, so the deletion is tried on a class that is
  // not empty.
  EXPECT_EQ(answer("delete_class", {{"id", 1}}), "null");
  EXPECT_EQ(answer("list_classes"), "[]");
}

TEST_F(CatalogueCommandsTest, RefusalsChangeNothing) {
  // `want` holds the bare refusal text; the loop adds the "error: " prefix that answer() puts in
  // front.
  struct Case {
    std::string command;
    Json args;
    std::string want;
  } cases[] = {
      {"create_class", {{"name", nullptr}},
       "Команда create_class: аргумент «name» — ожидается строка, получено: null."},
      {"add_field", {{"classId", 1}},
       "Команда add_field: не передан обязательный аргумент «key»."},
      {"update_field",
       {{"id", 1}, {"key", "k"}, {"label", "l"}, {"fieldType", "text"}, {"required", nullptr}},
       "Команда update_field: аргумент «required» — ожидается логическое значение (true или false), получено: null."},
      {"update_field",
       {{"id", 1}, {"key", "k"}, {"label", "l"}, {"fieldType", "text"}, {"required", true}},
       "Команда update_field: не передан обязательный аргумент «formula»."},
      {"list_fields", {{"classId", 7.0}},
       "Команда list_fields: аргумент «classId» — ожидается целое число, получено: дробное число 7.0."},
      {"create_class", {{"name", "  "}}, "Название класса не может быть пустым."},
  };
  // The last case passes the argument checks, as two spaces are a valid string, and is refused by
  // the catalogue itself. It reports the blank name and not the missing database, so the name is
  // checked first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    EXPECT_EQ(answer(c.command, c.args), "error: " + c.want);
  }
  // initialize_db was not called, so a file here would mean that one of the refused commands had
  // created it.
  EXPECT_FALSE(std::filesystem::exists(data_.data_dir() / "blanko.db"));
}

TEST_F(CatalogueCommandsTest, ComputeContext) {
  const Json field = {{"id", 1},           {"key", "total"},  {"label", "Итого"},
                      {"fieldType", "formula"}, {"defaultValue", ""}, {"required", false},
                      {"sourceKey", ""},   {"transform", "none"}, {"formula", "a * 2"},
                      {"options", Json::array()}};
  // The braces around `field` make a list of one record, while the pair under "values" makes an
  // object with the member a.
  auto context = d_.call("compute_context", {{"fields", {field}}, {"values", {{"a", "21"}}}});
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ((*context)["a"], "21");
  // The formula a * 2 with a = "21" gives 42, answered as text next to the input value.
  EXPECT_EQ((*context)["total"], "42");

  // Works on a copy, so that the missing id is the record's only difference from the one accepted
  // above.
  Json without_id = field;
  without_id.erase("id");
  EXPECT_EQ(answer("compute_context", {{"fields", {without_id}}, {"values", Json::object()}}),
            "error: Команда compute_context: аргумент «fields» — в записи поля нет члена «id».");
  // The refusal names the argument `values`, not the member `a` that holds the number.
  EXPECT_EQ(answer("compute_context", {{"fields", Json::array()}, {"values", {{"a", 5}}}}),
            "error: Команда compute_context: аргумент «values» — ожидается строка, получено: целое число 5.");
}

}  // namespace
}  // namespace commands
