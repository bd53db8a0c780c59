/*
 * Runs the field commands against a real catalogue file in a temporary data folder. The fixture
 * creates one class before each of its tests; the tests then write through the commands and
 * compare either the raw stored columns, read by row() with plain SQL, or the list the row reader
 * returns. Keeping these two views apart matters because writing and reading clean some values
 * differently. Most helpers open their own connection, so what they see has been committed.
 */
#include "core/catalogue/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/temp_data_folder.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs with class_id_ still 0.
    auto id = create_class("Договор");
    ASSERT_TRUE(id.ok()) << id.error();
    class_id_ = *id;
  }
  Db rw() {
    auto db = open_db_rw();
    EXPECT_TRUE(db.ok());
    return std::move(db).value();
  }
  // The stored columns of one field, '|'-separated; NULL shows as "∅".
  std::string row(int64_t id) {
    Db db = rw();
    // In SQL, joining text with NULL gives NULL, so one unguarded NULL would wipe out the whole
    // string. The columns without COALESCE are declared NOT NULL in the schema.
    auto stmt = db.prepare(
        "SELECT key || '|' || label || '|' || field_type || '|' || COALESCE(default_value, '∅') "
        "|| '|' || required || '|' || COALESCE(source_key, '∅') || '|' || "
        "COALESCE(transform, '∅') || '|' || COALESCE(formula, '∅') || '|' || "
        "COALESCE(options, '∅') || '|' || order_num FROM fields WHERE id = ?1");
    EXPECT_TRUE(stmt.ok());
    EXPECT_TRUE(stmt->bind({id}).ok());
    if (!*stmt->step()) return "no row";
    return *stmt->text_at(0);
  }
  // The blank label makes the label equal to the key, so add("a") stores "a|a|text" at the start
  // of its row.
  int64_t add(const std::string& key) {
    auto id = add_field(class_id_, key, "", "text");
    EXPECT_TRUE(id.ok()) << id.error();
    return id.value_or(0);
  }
  Strings keys() {
    auto list = list_fields(class_id_);
    EXPECT_TRUE(list.ok());
    Strings out;
    for (const auto& f : list.value_or({})) out.push_back(f.key);
    return out;
  }

  // Built before SetUp runs, so APPDATA already names the empty folder when create_class opens the
  // database. gtest makes a new fixture object for each test, so no fields carry over.
  TempDataFolder folder_;
  int64_t class_id_ = 0;
};

TEST_F(FieldsTest, AddStoresTrimmedKeyAndDefaults) {
  auto id = add_field(class_id_, " inn ", " ", "Date");
  ASSERT_TRUE(id.ok()) << id.error();
  // "Date" differs from the known "date" in its capital letter, so it is stored as "text". An
  // absent default, source and formula show as nothing between the bars, not as "∅".
  EXPECT_EQ(row(*id), "inn|inn|text||0||none||[]|0");

  auto full = add_field(class_id_, "sum", " Сумма ", "number", std::string(" 5 "), true,
                        std::string(" amount "), std::string(" sum_words "), std::string(" a+b "),
                        Strings{" Да ", "", "Нет", "Да", "\"q\"\\"});
  ASSERT_TRUE(full.ok()) << full.error();
  // Only key and label are cleaned; options are cleaned and kept with repeats.
  EXPECT_EQ(row(*full), R"(sum|Сумма|number| 5 |1| amount | sum_words | a+b |["Да","Нет","Да","\"q\"\\"]|1)");
  // The row holds four choices, but reading drops the second "Да" and leaves three.
  auto list = list_fields(class_id_);
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list->at(1).options, (Strings{"Да", "Нет", "\"q\"\\"}));
}

TEST_F(FieldsTest, AddRefusals) {
  auto blank = add_field(class_id_, " \t", "x", "text");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "Ключ поля не может быть пустым.");

  add("inn");
  // Trimming comes before the insert, so "inn " meets the stored "inn" and breaks UNIQUE
  // (class_id, key).
  auto again = add_field(class_id_, "inn ", "", "text");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "UNIQUE constraint failed: fields.class_id, fields.key");

  // No class has this id. SQLite checks the reference only on connections where foreign keys are
  // switched on, so this also covers that setting.
  auto orphan = add_field(class_id_ + 100, "x", "", "text");
  ASSERT_FALSE(orphan.ok());
  EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
}

TEST_F(FieldsTest, KeepsAtMostTenOptionsWhenWriting) {
  Strings twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(std::to_string(i));
  // Items 11 and 12 are dropped without an error.
  auto id = add_field(class_id_, "c", "", "choice", std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, twelve);
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(row(*id), R"(c|c|choice||0||none||["1","2","3","4","5","6","7","8","9","10"]|0)");
}

TEST_F(FieldsTest, PositionsFollowTheLastField) {
  for (int i = 0; i < 5; ++i) add("k" + std::to_string(i));
  int64_t next = add("k5");
  // The position is the last column, so the text after the final bar is the position alone.
  EXPECT_EQ(row(next).substr(row(next).rfind('|') + 1), "5");
  // Positions come from the largest one left, not from a counter: k0 to k5 hold 0 to 5, and once
  // k5 is gone k6 takes 5 again.
  ASSERT_TRUE(delete_field(next).ok());
  int64_t again = add("k6");
  EXPECT_EQ(row(again).substr(row(again).rfind('|') + 1), "5");
  // Another class starts at 0.
  auto other = create_class("Акт");
  ASSERT_TRUE(other.ok());
  auto first = add_field(*other, "a", "", "text");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(row(*first).substr(row(*first).rfind('|') + 1), "0");
}

TEST_F(FieldsTest, UpdateClearsByType) {
  struct Case {
    const char* type;
    const char* transform;
    std::string want;  // the stored columns after the update
  };
  // The cases share one row, so their order matters: "computed" after "choice" shows the options
  // being emptied, and "formula" after "computed" shows the source and transform being reset.
  const std::vector<Case> cases = {
      {"text", "fio_genitive", "f2|Метка|text| d |1||none||[]|0"},
      {"choice", "fio_genitive", R"(f2|Метка|choice| d |1||none||["Да","Нет"]|0)"},
      {"computed", " ", "f2|Метка|computed| d |1|fio|none||[]|0"},
      {"computed", " fio_genitive ", "f2|Метка|computed| d |1|fio|fio_genitive||[]|0"},
      {"formula", "fio_genitive", "f2|Метка|formula| d |1||none|a + b|[]|0"},
      {"Formula", "fio_genitive", "f2|Метка|text| d |1||none||[]|0"},
      {"image", "fio_genitive", "f2|Метка|image| d |1||none||[]|0"},
  };
  const int64_t id = add("f");
  add("fio");  // the computed cases' source
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.type) + "/" + t.transform);
    // Every argument is filled in each time, so an empty column in the result was cleared because
    // of the type. The default keeps its spaces.
    ASSERT_TRUE(update_field(id, " f2 ", " Метка ", t.type, std::string(" d "), true, " a + b ",
                             {" Да ", "Нет", ""}, " fio ", t.transform)
                    .ok());
    EXPECT_EQ(row(id), t.want);
  }
}

TEST_F(FieldsTest, UpdateBlankLabelAndMissingIds) {
  const int64_t id = add("a");
  ASSERT_TRUE(update_field(id, "b", " ", "text", std::nullopt, false, "", {}, "", "").ok());
  EXPECT_EQ(row(id), "b|b|text||0||none||[]|0");
  // An unknown id is a success for both update and delete, and neither creates nor removes a row.
  ASSERT_TRUE(update_field(id + 100, "x", "", "text", std::nullopt, false, "", {}, "", "").ok());
  ASSERT_TRUE(delete_field(id + 100).ok());
  EXPECT_EQ(keys(), Strings{"b"});

  const int64_t other = add("c");
  auto clash = update_field(other, "b", "", "text", std::nullopt, false, "", {}, "", "");
  ASSERT_FALSE(clash.ok());
  EXPECT_EQ(clash.error(), "UNIQUE constraint failed: fields.class_id, fields.key");
}

// A computed field's source must be another field of the same class.
TEST_F(FieldsTest, UpdateRefusesAComputedSourceNoOtherFieldHas) {
  const int64_t fio = add("fio");
  const int64_t gen = add("fio_gen");
  // This key exists, but in another class, so it must not count as a source.
  const int64_t elsewhere = add_field(create_class("Акт").value(), "signer", "", "text").value();
  ASSERT_NE(elsewhere, 0);
  auto update = [&](const char* source) {
    return update_field(gen, "fio_gen", "", "computed", std::nullopt, false, "", {}, source,
                        "fio_genitive");
  };
  const std::string stored = row(gen);
  // In turn: a key nobody has, one that differs from "fio" only in case, the field's own key, and
  // a key of another class.
  for (const char* source : {"ФИО", "FIO", "fio_gen", "signer"}) {
    SCOPED_TRACE(source);
    auto refused = update(source);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), std::string("Исходное поле «") + source +
                                   "» не найдено среди других полей класса. Выберите исходное поле из списка.");
    EXPECT_EQ(row(gen), stored);
  }
  // The source is trimmed before it is looked up and stored, so " fio " finds "fio".
  ASSERT_TRUE(update(" fio ").ok());
  EXPECT_EQ(row(gen), "fio_gen|fio_gen|computed||0|fio|fio_genitive||[]|1");
  ASSERT_TRUE(update(" ").ok());  // no source yet: allowed
  // Other types drop the source before it is looked at.
  ASSERT_TRUE(update_field(fio, "fio", "", "text", std::nullopt, false, "", {}, "nowhere", "").ok());
}

// Works without the fixture, whose SetUp would already have created the database. The blank key
// must be refused before any connection is opened, or the data folder would exist; list_fields
// then reports the absent file rather than creating it.
TEST(FieldsNoCatalogueTest, BlankKeyOnUpdateOpensNothing) {
  TempDataFolder folder;
  auto s = update_field(1, " ", "", "text", std::nullopt, false, "", {}, "", "");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Ключ поля не может быть пустым.");
  EXPECT_FALSE(fs::exists(folder.data_dir()));

  auto list = list_fields(1);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), "База не найдена: " + (folder.data_dir() / "blanko.db").string());
}

TEST_F(FieldsTest, ReorderInOneTransaction) {
  const int64_t a = add("a"), b = add("b"), c = add("c");
  ASSERT_TRUE(reorder_fields({c, a, b}).ok());
  EXPECT_EQ(keys(), (Strings{"c", "a", "b"}));
  // An empty list and an unknown id both succeed and leave the order alone.
  ASSERT_TRUE(reorder_fields({}).ok());
  ASSERT_TRUE(reorder_fields({999}).ok());
  EXPECT_EQ(keys(), (Strings{"c", "a", "b"}));
  {
    // The trigger is stored in the database file, so it also fires on the connection
    // reorder_fields opens. The block ends this connection first.
    Db db = rw();
    ASSERT_TRUE(db.execute("CREATE TRIGGER stop BEFORE UPDATE OF order_num ON fields "
                           "WHEN NEW.id = " + std::to_string(c) +
                           " BEGIN SELECT RAISE(ABORT, 'стоп'); END")
                    .ok());
  }
  // The update of c fails. Had a's move to position 0 stayed, a and c would tie at 0 and the lower
  // id would put a first, so the unchanged order proves the rollback.
  auto s = reorder_fields({a, c, b});
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "стоп");
  EXPECT_EQ(keys(), (Strings{"c", "a", "b"}));
}

TEST_F(FieldsTest, ReadsStoredRows) {
  Db db = rw();
  // Plain SQL is used because add_field would not store such values. On reading, a NULL transform
  // becomes "none" while an empty one stays empty, a required of 3 counts as true, and options
  // that are not an array give no choices.
  ASSERT_TRUE(db.execute("INSERT INTO fields (class_id, key, label, transform, options, "
                         "field_type, required, order_num) VALUES "
                         "(?1, 'n', 'N', NULL, NULL, 'text', 3, 0), "
                         "(?1, 'e', 'E', '', '{\"a\":1}', 'text', 0, 1)",
                         {class_id_})
                  .ok());
  auto list = list_fields_db(db, class_id_);
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(0).transform, "none");
  EXPECT_TRUE(list->at(0).options.empty());
  EXPECT_TRUE(list->at(0).required);
  EXPECT_EQ(list->at(1).transform, "");
  EXPECT_TRUE(list->at(1).options.empty());

  auto none = list_fields_db(db, class_id_ + 100);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  // An INTEGER column keeps 1.5 as a real number because converting it would lose the fraction.
  // One such row fails the whole list instead of being skipped.
  ASSERT_TRUE(db.execute("UPDATE fields SET required = 1.5 WHERE key = 'e'").ok());
  auto bad = list_fields_db(db, class_id_);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Invalid column type Real at index: 5, name: COALESCE(required, 0)");
}

TEST_F(FieldsTest, AddFieldDbStoresWhatItIsGiven) {
  Db db = rw();
  auto id = add_field_db(db, class_id_, " k ", "", "Date", " d ", true, " s ", " t ", " f ", "[1]");
  // Unlike add_field, the type "Date" and the options "[1]" go in unchanged. row() reads on a
  // second connection while db is still open, so the insert must already be committed.
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(row(*id), "k|k|Date| d |1| s | t | f |[1]|0");
}

}  // namespace
}  // namespace catalogue
