/*
 * Runs the class commands against a real SQLite file in a temporary data folder and reads the
 * results back. The commands open their own connections, so the helpers do too, and a test sees
 * only what was really stored. Several tests change the table directly through rw to reach states
 * that the commands do not produce, such as NULL columns, a blob as a name or a trigger that
 * forbids deletion.
 */
#include "core/catalogue/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/connection.h"
#include "core/catalogue/fields.h"
#include "core/catalogue/temp_data_folder.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one has its own folder_.
class ClassesTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one.
  Db rw() {
    auto db = open_db_rw();
    EXPECT_TRUE(db.ok());
    return std::move(db).value();
  }
  // The query must yield a row with an integer in its first column.
  int64_t count(const std::string& sql) {
    Db db = rw();
    auto stmt = db.prepare(sql);
    EXPECT_TRUE(stmt.ok() && *stmt->step());
    return *stmt->int64_at(0);
  }
  // After a failed read the caller gets an empty ClassInfo and the error is already recorded.
  models::ClassInfo get(int64_t id) {
    Db db = rw();
    auto c = get_class(db, id);
    EXPECT_TRUE(c.ok()) << c.error();
    return c.value_or({});
  }

  TempDataFolder folder_;
};

TEST_F(ClassesTest, CreateTrimsAndStoresDefaults) {
  auto id = create_class(" Договор поставки \t");
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(get(*id), (models::ClassInfo{*id, "Договор поставки", "", "", "", false}));
  // Checks the form of the date and time, such as 2000-01-31 12:00:00, not the value.
  EXPECT_EQ(count("SELECT COUNT(*) FROM classes WHERE created_at GLOB "
                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"),
            1);
  // Ids of deleted classes are never reused.
  ASSERT_TRUE(delete_class(*id).ok());
  // The table is empty again here. A plain SQLite rowid would start over at 1, so a larger id
  // shows that the schema keeps count of used ones.
  auto next = create_class("Акт");
  ASSERT_TRUE(next.ok());
  EXPECT_GT(*next, *id);
}

TEST_F(ClassesTest, BlankNameTouchesNothing) {
  // The last name is a no-break space, so trimming must know more than ASCII blanks.
  for (const char* name : {"", " \t ", "\u00a0"}) {
    SCOPED_TRACE(name);
    auto id = create_class(name);
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error(), "Название класса не может быть пустым.");
    // No class 1 exists, yet the error is about the name, because the name is checked first.
    auto s = update_class(1, name, "", "", "", false);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "Название класса не может быть пустым.");
  }
  // Opening a writable connection would have created the folder.
  EXPECT_FALSE(fs::exists(folder_.data_dir()));
}

TEST_F(ClassesTest, NamesAreUniqueByBytes) {
  ASSERT_TRUE(create_class("Акт").ok());
  // The leading space is trimmed before the insert, so this is the same name again.
  auto again = create_class(" Акт");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "UNIQUE constraint failed: classes.name");
  // Differs from the first name only in the case of a Cyrillic letter, which the constraint treats
  // as another name.
  auto lower = create_class("акт");
  ASSERT_TRUE(lower.ok());
  auto rename = update_class(*lower, "Акт", "", "", "", false);
  ASSERT_FALSE(rename.ok());
  EXPECT_EQ(rename.error(), "UNIQUE constraint failed: classes.name");
}

TEST_F(ClassesTest, ListsInNoCaseOrder) {
  for (const char* name : {"договор", "Акт", "Zeta", "акт", "1С", "Договор", "alpha", "Ёж", "ёж"}) {
    ASSERT_TRUE(create_class(name).ok()) << name;
  }
  auto list = list_classes();
  ASSERT_TRUE(list.ok()) << list.error();
  std::vector<std::string> names;
  for (const auto& c : *list) names.push_back(c.name);
  // NOCASE folds only ASCII letters, so "alpha" comes before "Zeta", though by bytes a capital Z
  // is smaller. Cyrillic sorts by its UTF-8 bytes: capitals before small letters, with Ё ahead of
  // А and ё after я.
  EXPECT_EQ(names, (std::vector<std::string>{"1С", "alpha", "Zeta", "Ёж", "Акт", "Договор", "акт",
                                             "договор", "ёж"}));
}

TEST_F(ClassesTest, UpdateStoresCleanedValues) {
  // Gives the tilde in the template path below a known folder to expand to.
  setenv("USERPROFILE", "/home/u", 1);
  auto id = create_class("Акт");
  ASSERT_TRUE(id.ok());
  ASSERT_TRUE(update_class(*id, " Акт приёмки ", " описание ", " \"~/t//a.docx\" ",
                           " {{_class}} ", true)
                  .ok());
  // The path loses its outer spaces and quotes and has the tilde expanded, but keeps the double
  // slash.
  EXPECT_EQ(get(*id), (models::ClassInfo{*id, "Акт приёмки", "описание", "/home/u/t//a.docx",
                                         "{{_class}}", true}));
  // Empty arguments must clear the values stored just before, and a path of spaces counts as
  // empty.
  ASSERT_TRUE(update_class(*id, "Акт", "", "  ", "", false).ok());
  EXPECT_EQ(get(*id), (models::ClassInfo{*id, "Акт", "", "", "", false}));
  // A missing id changes nothing and succeeds.
  ASSERT_TRUE(update_class(*id + 100, "Другой", "", "", "", false).ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM classes"), 1);
}

TEST_F(ClassesTest, ReadsStoredValuesLeniently) {
  auto id = create_class("Акт");
  ASSERT_TRUE(id.ok());
  {
    Db db = rw();
    // The commands store only 0 or 1 and never NULL, so these values are written directly.
    ASSERT_TRUE(db.execute("UPDATE classes SET add_token = 2, description = NULL, "
                           "template_path = NULL, filename_pattern = NULL WHERE id = ?1",
                           {*id})
                    .ok());
  }
  auto list = list_classes();
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list->at(0), (models::ClassInfo{*id, "Акт", "", "", "", true}));
}

TEST_F(ClassesTest, Failures) {
  // Must run before rw, which creates the database; list_classes does not create it and reports it
  // missing.
  auto before = list_classes();
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error(), "База не найдена: " + (folder_.data_dir() / "blanko.db").string());

  Db db = rw();
  auto missing = get_class(db, 42);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Класс не найден: в каталоге нет такой записи");

  // A blob is not text, so reading column 1 fails and the error names that column.
  ASSERT_TRUE(db.execute("INSERT INTO classes (name) VALUES (x'00ff')").ok());
  auto unreadable = get_class(db, db.last_insert_rowid());
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error(), "Класс не найден: Invalid column type Blob at index: 1, name: name");
  // One unreadable row fails the whole list instead of being left out.
  EXPECT_FALSE(list_classes().ok());
}

TEST_F(ClassesTest, DeleteRemovesTheClassWithItsFields) {
  auto keep = create_class("Оставить");
  auto gone = create_class("Удалить");
  ASSERT_TRUE(keep.ok() && gone.ok());
  ASSERT_TRUE(add_field(*keep, "a", "", "text").ok());
  ASSERT_TRUE(add_field(*gone, "a", "", "text").ok());
  ASSERT_TRUE(add_field(*gone, "b", "", "text").ok());
  // Two of the three fields belong to this class, so one must remain.
  ASSERT_TRUE(delete_class(*gone).ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM fields"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM classes"), 1);
  // Deleting an unknown id succeeds and leaves the other class's field alone.
  ASSERT_TRUE(delete_class(999).ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM fields"), 1);
}

TEST_F(ClassesTest, AFailedDeleteKeepsTheFields) {
  auto id = create_class("Акт");
  ASSERT_TRUE(id.ok());
  ASSERT_TRUE(add_field(*id, "a", "", "text").ok());
  {
    Db db = rw();
    // The trigger fires on the second statement of the deletion, when the fields have already been
    // removed inside the transaction. The field counted at the end is therefore there only if that
    // first step was undone.
    ASSERT_TRUE(db.exec("CREATE TRIGGER keep BEFORE DELETE ON classes "
                        "BEGIN SELECT RAISE(ABORT, 'нельзя'); END")
                    .ok());
  }
  auto s = delete_class(*id);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "нельзя");
  EXPECT_EQ(count("SELECT COUNT(*) FROM fields"), 1);
}

}  // namespace
}  // namespace catalogue
