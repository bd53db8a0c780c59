/*
 * Reads and writes the rows of `classes`. Both readers share one SELECT and turn its rows into
 * ClassInfo through class_from_row. The writers clean their input first, then open a writable
 * connection and run their statements with bound parameters, so user text never becomes part of
 * the SQL.
 */
#include "core/catalogue/classes.h"

#include <string>

#include "base/trim.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/transaction.h"
#include "core/paths.h"

namespace catalogue {
namespace {

// class_from_row reads these columns by position, so the order here and the indexes there must
// change together. COALESCE turns NULL into an empty string or 0; id and name have no such
// default.
constexpr const char* kSelect =
    "SELECT id, name, COALESCE(description, ''), COALESCE(template_path, ''), "
    "COALESCE(filename_pattern, ''), COALESCE(add_token, 0) FROM classes";
constexpr const char* kBlankName = "Название класса не может быть пустым.";

// `row` must stand on a row, that is, after a step that answered true. The first column that
// cannot be read as its type ends the conversion with that error.
base::Result<models::ClassInfo> class_from_row(const Statement& row) {
  models::ClassInfo c;
  auto id = row.int64_at(0);
  if (!id.ok()) return base::Error(id.error());
  c.id = *id;
  // Each pair joins a column index to the member that receives its text.
  for (auto [column, target] : {std::pair{1, &c.name}, std::pair{2, &c.description},
                                std::pair{3, &c.template_path}, std::pair{4, &c.filename_pattern}}) {
    auto text = row.text_at(column);
    if (!text.ok()) return base::Error(text.error());
    *target = std::move(text).value();
  }
  auto add_token = row.int64_at(5);
  if (!add_token.ok()) return base::Error(add_token.error());
  // Any number other than 0 counts as true, so a stored 2 does too.
  c.add_token = *add_token != 0;
  return c;
}

}  // namespace

base::Result<std::vector<models::ClassInfo>> list_classes() {
  auto db = open_db();
  if (!db.ok()) return base::Error(db.error());
  auto stmt = db->prepare(std::string(kSelect) + " ORDER BY name COLLATE NOCASE");
  if (!stmt.ok()) return base::Error(stmt.error());
  std::vector<models::ClassInfo> out;
  for (;;) {
    auto row = stmt->step();
    if (!row.ok()) return base::Error(row.error());
    // A step without a row marks the end; an empty table gives an empty list, not an error.
    if (!*row) return out;
    auto c = class_from_row(*stmt);
    if (!c.ok()) return base::Error(c.error());
    out.push_back(std::move(c).value());
  }
}

// Each failure gets the same lead, including the case where no row has the id, which the step
// reports as success without a row.
base::Result<models::ClassInfo> get_class(Db& db, int64_t id) {
  const std::string lead = "Класс не найден: ";
  auto stmt = db.prepare(std::string(kSelect) + " WHERE id = ?1");
  if (!stmt.ok()) return base::Error(lead + stmt.error());
  if (auto s = stmt->bind({id}); !s.ok()) return base::Error(lead + s.error());
  auto row = stmt->step();
  if (!row.ok()) return base::Error(lead + row.error());
  if (!*row) return base::Error(lead + kNoRows);
  auto c = class_from_row(*stmt);
  if (!c.ok()) return base::Error(lead + c.error());
  return c;
}

base::Result<int64_t> create_class(std::string_view name) {
  const std::string trimmed = base::trim(name);
  if (trimmed.empty()) return base::Error(kBlankName);
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  auto s = db->execute(
      "INSERT INTO classes (name, description, template_path, filename_pattern, add_token, "
      "created_at) VALUES (?1, '', '', '', 0, datetime('now'))",
      {trimmed});
  if (!s.ok()) return base::Error(s.error());
  // Asked on the connection that made the insert, since SQLite keeps this id per connection.
  return db->last_insert_rowid();
}

base::Status update_class(int64_t id, std::string_view name, std::string_view description,
                          std::string_view template_path, std::string_view filename_pattern,
                          bool add_token) {
  const std::string trimmed = base::trim(name);
  if (trimmed.empty()) return base::Error(kBlankName);
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  // Overwrites all five columns, so an empty argument clears what was stored.
  return db->execute(
      "UPDATE classes SET name = ?1, description = ?2, template_path = ?3, "
      "filename_pattern = ?4, add_token = ?5 WHERE id = ?6",
      {trimmed, base::trim(description), paths::normalize_user_path(template_path),
       base::trim(filename_pattern), int64_t{add_token ? 1 : 0}, id});
}

base::Status delete_class(int64_t id) {
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  // Both deletions in one transaction: a class never stays without its fields
  // or the other way round, also in files whose `fields` table predates the
  // cascading foreign key.
  return in_transaction(*db, [&]() -> base::Status {
    // Fields go first, so that a foreign key on them never points to a deleted class.
    if (auto s = db->execute("DELETE FROM fields WHERE class_id = ?1", {id}); !s.ok()) return s;
    return db->execute("DELETE FROM classes WHERE id = ?1", {id});
  });
}

}  // namespace catalogue
