#include "core/catalogue/connection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue/fields.h"
#include "core/catalogue/temp_data_folder.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

// "name type notnull default pk" of every column, in order.
std::vector<std::string> columns(Db& db, const std::string& table) {
  // COALESCE is needed because text_at refuses NULL, and a column without a default has NULL
  // there. So `name TEXT NOT NULL` comes out as "name TEXT 1 - 0". An unknown table gives no rows,
  // hence an empty list.
  auto stmt = db.prepare("SELECT name, type, \"notnull\", COALESCE(dflt_value, '-'), pk "
                         "FROM pragma_table_info('" + table + "')");
  EXPECT_TRUE(stmt.ok());
  std::vector<std::string> out;
  while (*stmt->step()) {
    out.push_back(*stmt->text_at(0) + " " + *stmt->text_at(1) + " " +
                  std::to_string(*stmt->int64_at(2)) + " " + *stmt->text_at(3) + " " +
                  std::to_string(*stmt->int64_at(4)));
  }
  return out;
}

// Binary mode keeps the content untranslated, so equal strings mean equal files.
std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fields table as the current schema has it, new or migrated.
const std::vector<std::string> kFieldColumns = {
    "id INTEGER 0 - 1",          "class_id INTEGER 1 - 0",     "key TEXT 1 - 0",
    "label TEXT 1 - 0",          "field_type TEXT 1 'text' 0", "default_value TEXT 0 '' 0",
    "required INTEGER 1 0 0",    "source_key TEXT 0 '' 0",     "transform TEXT 0 '' 0",
    "formula TEXT 0 '' 0",       "options TEXT 0 '[]' 0",      "order_num INTEGER 1 0 0"};

TEST(ConnectionTest, FirstReadWriteOpenCreatesFolderFileAndSchema) {
  TempDataFolder folder;
  // The path is nested, so the open has a chain of folders to create, not just the last one.
  setenv("APPDATA", (folder.root() / "a" / "b").c_str(), 1);
  ASSERT_TRUE(initialize_db().ok());
  const fs::path file = folder.root() / "a" / "b" / "Blanko" / "blanko.db";
  ASSERT_EQ(db_path(), file);
  ASSERT_TRUE(fs::exists(file));

  // This second open runs over the schema just made, so the checks below also hold after a
  // repeated schema step.
  auto db = open_db_rw();
  ASSERT_TRUE(db.ok()) << db.error();
  EXPECT_EQ(columns(*db, "classes"),
            (std::vector<std::string>{"id INTEGER 0 - 1", "name TEXT 1 - 0",
                                      "description TEXT 0 '' 0", "template_path TEXT 0 '' 0",
                                      "filename_pattern TEXT 0 '' 0", "add_token INTEGER 1 0 0",
                                      "created_at TEXT 0 - 0"}));
  EXPECT_EQ(columns(*db, "fields"), kFieldColumns);
  // "table", "from" and "to" are SQL keywords and must be quoted to be read as column names.
  auto fk = db->prepare("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('fields')");
  ASSERT_TRUE(fk.ok());
  ASSERT_TRUE(*fk->step());
  EXPECT_EQ(*fk->text_at(0) + " " + *fk->text_at(1) + " " + *fk->text_at(2) + " " + *fk->text_at(3),
            "classes class_id id CASCADE");
  // One sum covers both tables: 0 means that neither received starter rows.
  auto rows = db->prepare("SELECT (SELECT COUNT(*) FROM classes) + (SELECT COUNT(*) FROM fields)");
  ASSERT_TRUE(*rows->step());
  EXPECT_EQ(*rows->int64_at(0), 0);
}

TEST(ConnectionTest, OpeningAnUpToDateFileAgainWritesNothing) {
  TempDataFolder folder;
  ASSERT_TRUE(initialize_db().ok());
  const std::string before = bytes(db_path());
  // The time is compared as well as the bytes, since rewriting identical content would show only
  // in the time.
  const auto mtime = fs::last_write_time(db_path());
  ASSERT_TRUE(initialize_db().ok());
  ASSERT_TRUE(open_db().ok());
  EXPECT_EQ(bytes(db_path()), before);
  EXPECT_EQ(fs::last_write_time(db_path()), mtime);
}

TEST(ConnectionTest, ReadOnlyOpenBeforeAnyWriteCreatesNothing) {
  TempDataFolder folder;
  auto db = open_db();
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error(), "База не найдена: " + (folder.data_dir() / "blanko.db").string());
  // Looks at the folder and not only the file, because a read-only open must not leave even an
  // empty folder behind.
  EXPECT_FALSE(fs::exists(folder.data_dir()));
}

TEST(ConnectionTest, ReadOnlyConnectionRefusesWrites) {
  TempDataFolder folder;
  ASSERT_TRUE(initialize_db().ok());
  auto db = open_db();
  ASSERT_TRUE(db.ok());
  // The open itself succeeds; the refusal comes when the statement runs. SQLite's message stands
  // in brackets because a read-only failure is not one of the codes worded with the system's
  // error.
  auto s = db->exec("INSERT INTO classes (name) VALUES ('x')");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(),
            "файл базы данных доступен только для чтения (attempt to write a readonly database)");
}

TEST(ConnectionTest, UncreatableDataFolderAndUnopenableFile) {
  TempDataFolder folder;
  // A plain file stands where a folder is expected, so creating "Blanko" below it fails with "Not
  // a directory".
  std::ofstream(folder.root() / "plain") << "x";
  setenv("APPDATA", (folder.root() / "plain").c_str(), 1);
  auto rw = open_db_rw();
  ASSERT_FALSE(rw.ok());
  EXPECT_EQ(rw.error(), "Не удалось создать папку " + (folder.root() / "plain" / "Blanko").string() +
                           ": часть пути не является папкой (Not a directory)");

  setenv("APPDATA", folder.root().c_str(), 1);
  fs::create_directories(db_path());  // a folder where the file belongs
  // stat succeeds on a folder too, so open_db passes its existence check and the failure comes
  // from SQLite.
  auto ro = open_db();
  ASSERT_FALSE(ro.ok());
  // rfind with position 0 is a starts-with test; the reason after the colon is left open.
  EXPECT_EQ(ro.error().rfind("Не удалось открыть " + db_path().string() + ": ", 0), 0u)
      << ro.error();
}

// A file made by an older version: columns are added in their fixed order and
// old rows take the defaults.
TEST(ConnectionTest, MigratesAnOldFile) {
  TempDataFolder folder;
  fs::create_directories(folder.data_dir());
  {
    // Db::open is used directly so that no schema step touches the file. The block closes this
    // connection before the migrating open.
    auto db = Db::open(db_path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->exec(R"(
      CREATE TABLE classes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
                            template_path TEXT DEFAULT '', add_token INTEGER NOT NULL DEFAULT 0,
                            created_at TEXT);
      CREATE TABLE fields (id INTEGER PRIMARY KEY AUTOINCREMENT, class_id INTEGER NOT NULL,
                           key TEXT NOT NULL, label TEXT NOT NULL);
      INSERT INTO classes (name) VALUES ('Акт');
      INSERT INTO fields (class_id, key, label) VALUES (1, 'b', 'B'), (1, 'a', 'A');)")
                    .ok());
  }
  auto db = open_db_rw();
  ASSERT_TRUE(db.ok()) << db.error();
  // Added columns land at the end of an existing table: description is third in a new file but
  // last here. Queries must therefore name their columns and not rely on table order.
  EXPECT_EQ(columns(*db, "classes"),
            (std::vector<std::string>{"id INTEGER 0 - 1", "name TEXT 1 - 0",
                                      "template_path TEXT 0 '' 0", "add_token INTEGER 1 0 0",
                                      "created_at TEXT 0 - 0", "filename_pattern TEXT 0 '' 0",
                                      "description TEXT 0 '' 0"}));
  // This table does match a new one, because the old columns are the first four in the same order
  // and the rest are appended.
  EXPECT_EQ(columns(*db, "fields"), kFieldColumns);
  auto fields = list_fields_db(*db, 1);
  ASSERT_TRUE(fields.ok()) << fields.error();
  ASSERT_EQ(fields->size(), 2u);
  // Both old rows have order_num 0, so the listing falls back to id and "b", inserted first, stays
  // ahead of "a".
  EXPECT_EQ((*fields)[0].key, "b");
  EXPECT_EQ((*fields)[1].key, "a");
  EXPECT_TRUE((*fields)[0].options.empty());
  EXPECT_EQ((*fields)[0].field_type, "text");
  // The column default is an empty string, not NULL, so the COALESCE to 'none' in list_fields_db
  // does not apply.
  EXPECT_EQ((*fields)[0].transform, "");
}

TEST(ConnectionTest, AFailedMigrationKeepsWhatWasAddedAndEndsTheOpen) {
  TempDataFolder folder;
  fs::create_directories(folder.data_dir());
  {
    auto db = Db::open(db_path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db.ok());
    // `fields` is a view here, so no column can be added to it.
    ASSERT_TRUE(db->exec("CREATE TABLE classes (id INTEGER PRIMARY KEY, name TEXT);"
                         "CREATE VIEW fields AS SELECT 1 AS id;")
                    .ok());
  }
  auto db = open_db_rw();
  ASSERT_FALSE(db.ok());
  // The schema can still be read, so is_damaged answers false and SQLite's bare message is passed
  // on.
  EXPECT_EQ(db.error(), "Cannot add a column to a view");
  auto check = Db::open(db_path(), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(check.ok());
  // The table began with two columns, so four were added and kept although the later step on
  // `fields` failed.
  EXPECT_EQ(columns(*check, "classes").size(), 6u);
}

}  // namespace
}  // namespace catalogue
