/*
 * Brings a catalogue database to the current layout. ensure_schema first creates the tables that
 * do not exist, then compares each table's actual columns with a fixed list and adds those not
 * found, and last builds the index. The first failure stops the sequence and is returned.
 */
#include "core/catalogue/schema.h"

#include <set>
#include <string>

namespace catalogue {
namespace {

constexpr const char* kCreate = R"(PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    description TEXT DEFAULT '',
    template_path TEXT DEFAULT '',
    filename_pattern TEXT DEFAULT '',
    add_token INTEGER NOT NULL DEFAULT 0,
    created_at TEXT
);
CREATE TABLE IF NOT EXISTS fields (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    class_id INTEGER NOT NULL,
    key TEXT NOT NULL,
    label TEXT NOT NULL,
    field_type TEXT NOT NULL DEFAULT 'text',
    default_value TEXT DEFAULT '',
    required INTEGER NOT NULL DEFAULT 0,
    source_key TEXT DEFAULT '',
    transform TEXT DEFAULT '',
    formula TEXT DEFAULT '',
    options TEXT DEFAULT '[]',
    order_num INTEGER NOT NULL DEFAULT 0,
    FOREIGN KEY (class_id) REFERENCES classes(id) ON DELETE CASCADE,
    UNIQUE (class_id, key)
);)";

struct Column {
  const char* name;
  const char* definition;
};

// In the order they are added.
constexpr Column kClassColumns[] = {
    {"filename_pattern", "TEXT DEFAULT ''"},
    {"add_token", "INTEGER NOT NULL DEFAULT 0"},
    {"description", "TEXT DEFAULT ''"},
    {"template_path", "TEXT DEFAULT ''"},
};
// Every NOT NULL column here needs its non-null default: SQLite refuses to add one without it, and
// existing rows take that value.
constexpr Column kFieldColumns[] = {
    {"field_type", "TEXT NOT NULL DEFAULT 'text'"},
    {"default_value", "TEXT DEFAULT ''"},
    {"required", "INTEGER NOT NULL DEFAULT 0"},
    {"source_key", "TEXT DEFAULT ''"},
    {"transform", "TEXT DEFAULT ''"},
    {"formula", "TEXT DEFAULT ''"},
    {"options", "TEXT DEFAULT '[]'"},
    {"order_num", "INTEGER NOT NULL DEFAULT 0"},
};

base::Result<std::set<std::string>> column_names(Db& db, const std::string& table) {
  auto stmt = db.prepare("PRAGMA table_info(" + table + ")");
  if (!stmt.ok()) return base::Error(stmt.error());
  std::set<std::string> names;
  for (;;) {
    auto row = stmt->step();
    if (!row.ok()) return base::Error(row.error());
    if (!*row) return names;
    auto name = stmt->text_at(1);
    if (!name.ok()) return base::Error(name.error());
    names.insert(std::move(name).value());
  }
}

template <size_t N>
base::Status add_missing(Db& db, const std::string& table, const Column (&columns)[N]) {
  auto names = column_names(db, table);
  if (!names.ok()) return base::Error(names.error());
  for (const Column& c : columns) {
    if (names->count(c.name)) continue;
    auto s = db.exec("ALTER TABLE " + table + " ADD COLUMN " + c.name + " " + c.definition);
    if (!s.ok()) return s;
  }
  return {};
}

}  // namespace

// The order matters: columns can only be added once the tables exist, and the index needs
// order_num, which an older fields table may gain only in the step before.
base::Status ensure_schema(Db& db) {
  if (auto s = db.exec(kCreate); !s.ok()) return s;
  if (auto s = add_missing(db, "classes", kClassColumns); !s.ok()) return s;
  if (auto s = add_missing(db, "fields", kFieldColumns); !s.ok()) return s;
  // A new field goes after the largest order_num of its class: with this
  // index that is one lookup, not a pass over every field of the class.
  return db.exec("CREATE INDEX IF NOT EXISTS fields_class_order ON fields (class_id, order_num)");
}

}  // namespace catalogue
