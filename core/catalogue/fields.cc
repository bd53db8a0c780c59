/*
 * Stores the fields of a class and reads them back in their set order. Reading goes through the
 * read-only open and fails when there is no catalogue yet, while changes go through open_db_rw,
 * which creates it. The functions ending in _db work on a connection the caller already holds.
 * list_fields_db and field_from_row share a fixed column order, so a change to one needs the same
 * change in the other. Keys are trimmed and blank ones refused before anything is written.
 */
#include "core/catalogue/fields.h"

#include "base/trim.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/options.h"
#include "core/catalogue/transaction.h"

namespace catalogue {
namespace {

constexpr const char* kBlankKey = "Ключ поля не может быть пустым.";

// The source of a computed field must be another field of its class; a
// mistyped key would leave the computed value empty without a word. A field
// that does not exist is left alone (an update of it changes nothing).
base::Status check_source(Db& db, int64_t id, const std::string& source) {
  // Yields 1 when another field of the same class has the key ?2, or when no field has the id ?1.
  // A field with the key "sum" that names "sum" as its source gets 0, unless a second field of the
  // class has that key, because its own row is excluded.
  auto stmt = db.prepare(
      "SELECT EXISTS(SELECT 1 FROM fields f JOIN fields other ON other.class_id = f.class_id "
      "WHERE f.id = ?1 AND other.id <> ?1 AND other.key = ?2) "
      "OR NOT EXISTS(SELECT 1 FROM fields WHERE id = ?1)");
  if (!stmt.ok()) return base::Error(stmt.error());
  if (auto s = stmt->bind({id, source}); !s.ok()) return base::Error(s.error());
  auto row = stmt->step();
  if (!row.ok()) return base::Error(row.error());
  // A SELECT without FROM gives exactly one row, so this only guards the read below.
  if (!*row) return base::Error(kNoRows);
  auto found = stmt->int64_at(0);
  if (!found.ok()) return base::Error(found.error());
  if (*found != 0) return {};
  return base::Error("Исходное поле «" + source +
                     "» не найдено среди других полей класса. Выберите исходное поле из списка.");
}

// A label of blanks counts as missing: "  " with the key "date" gives "date", while " Date " gives
// "Date".
std::string label_or_key(std::string_view label, const std::string& key) {
  std::string trimmed = base::trim(label);
  return trimmed.empty() ? key : trimmed;
}

}  // namespace

// Reads by position, in the column order of the SELECT in list_fields_db, and expects the
// statement to stand on a ready row. The first column with an unexpected storage class ends the
// read with its error.
base::Result<models::FieldInfo> field_from_row(const Statement& row) {
  models::FieldInfo f;
  auto id = row.int64_at(0);
  if (!id.ok()) return base::Error(id.error());
  f.id = *id;
  // Column 5 is absent from this list because it is an integer; it is read after the loop.
  for (auto [column, target] :
       {std::pair{1, &f.key}, std::pair{2, &f.label}, std::pair{3, &f.field_type},
        std::pair{4, &f.default_value}, std::pair{6, &f.source_key}, std::pair{7, &f.transform},
        std::pair{8, &f.formula}}) {
    auto text = row.text_at(column);
    if (!text.ok()) return base::Error(text.error());
    *target = std::move(text).value();
  }
  auto required = row.int64_at(5);
  if (!required.ok()) return base::Error(required.error());
  // Any non-zero number counts as required, not only 1.
  f.required = *required != 0;
  auto options = row.text_at(9);
  if (!options.ok()) return base::Error(options.error());
  f.options = parse_options(*options);
  return f;
}

base::Result<std::vector<models::FieldInfo>> list_fields_db(Db& db, int64_t class_id) {
  // The readers refuse NULL, so without COALESCE one NULL in these columns would fail the whole
  // list. It replaces NULL only: a transform stored as '' is returned as '', not 'none'. Equal
  // order numbers are settled by id, which keeps the order stable.
  auto stmt = db.prepare(
      "SELECT id, key, COALESCE(label, key), COALESCE(field_type, 'text'), "
      "COALESCE(default_value, ''), COALESCE(required, 0), COALESCE(source_key, ''), "
      "COALESCE(transform, 'none'), COALESCE(formula, ''), COALESCE(options, '[]') "
      "FROM fields WHERE class_id = ?1 ORDER BY order_num, id");
  if (!stmt.ok()) return base::Error(stmt.error());
  if (auto s = stmt->bind({class_id}); !s.ok()) return base::Error(s.error());
  std::vector<models::FieldInfo> out;
  for (;;) {
    auto row = stmt->step();
    if (!row.ok()) return base::Error(row.error());
    // A class without fields, or an unknown class id, gives an empty list and not an error.
    if (!*row) return out;
    auto f = field_from_row(*stmt);
    if (!f.ok()) return base::Error(f.error());
    out.push_back(std::move(f).value());
  }
}

base::Result<std::vector<models::FieldInfo>> list_fields(int64_t class_id) {
  auto db = open_db();
  if (!db.ok()) return base::Error(db.error());
  return list_fields_db(*db, class_id);
}

base::Result<int64_t> add_field_db(Db& db, int64_t class_id, std::string_view key,
                                   std::string_view label, std::string_view field_type,
                                   std::string_view default_value, bool required,
                                   std::string_view source_key, std::string_view transform,
                                   std::string_view formula, std::string_view options) {
  const std::string trimmed_key = base::trim(key);
  if (trimmed_key.empty()) return base::Error(kBlankKey);
  // Takes the place after the last field. With no rows MAX is NULL, so the first field gets -1 + 1
  // = 0; with positions 0, 1 and 4 the next is 5, and gaps are not filled.
  auto position = db.prepare(
      "SELECT COALESCE(MAX(order_num), -1) + 1 FROM fields WHERE class_id = ?1");
  if (!position.ok()) return base::Error(position.error());
  if (auto s = position->bind({class_id}); !s.ok()) return base::Error(s.error());
  auto row = position->step();
  if (!row.ok()) return base::Error(row.error());
  if (!*row) return base::Error(kNoRows);
  auto order = position->int64_at(0);
  if (!order.ok()) return base::Error(order.error());
  auto s = db.execute(
      "INSERT INTO fields (class_id, key, label, field_type, default_value, required, "
      "source_key, transform, formula, options, order_num) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
      {class_id, trimmed_key, label_or_key(label, trimmed_key), std::string(field_type),
       std::string(default_value), int64_t{required ? 1 : 0}, std::string(source_key),
       std::string(transform), std::string(formula), std::string(options), *order});
  if (!s.ok()) return base::Error(s.error());
  // Belongs to the connection, so it must be read before another insert on it.
  return db.last_insert_rowid();
}

base::Result<int64_t> add_field(int64_t class_id, std::string_view key, std::string_view label,
                                std::string_view field_type,
                                const std::optional<std::string>& default_value,
                                std::optional<bool> required,
                                const std::optional<std::string>& source_key,
                                const std::optional<std::string>& transform,
                                const std::optional<std::string>& formula,
                                const std::optional<std::vector<std::string>>& options) {
  // Absent options are treated as an empty list. The other optional arguments get plain values
  // below in the same way, so the row is written without NULLs.
  const std::string options_json = options_text(clean_options(options.value_or(std::vector<std::string>{})));
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  return add_field_db(*db, class_id, key, label, normalize_field_type(field_type),
                      default_value.value_or(""), required.value_or(false),
                      source_key.value_or(""), transform.value_or("none"), formula.value_or(""),
                      options_json);
}

base::Status update_field(int64_t id, std::string_view key, std::string_view label,
                          std::string_view field_type,
                          const std::optional<std::string>& default_value, bool required,
                          std::string_view formula, const std::vector<std::string>& options,
                          std::string_view source_key, std::string_view transform) {
  const std::string trimmed_key = base::trim(key);
  if (trimmed_key.empty()) return base::Error(kBlankKey);
  // The comparisons below use the normalised type, so it has to be worked out before them.
  const std::string type = normalize_field_type(field_type);
  std::string kept_formula = base::trim(formula);
  std::string kept_source = base::trim(source_key);
  std::string kept_transform = base::trim(transform);
  std::vector<std::string> kept_options = clean_options(options);

  // Clear what the type does not use.
  if (type != "formula") kept_formula.clear();
  // A field changed from computed to another type loses its source, and its transform goes back to
  // "none". A computed field keeps both, with a blank transform also stored as "none".
  if (type != "computed") {
    kept_source.clear();
    kept_transform = "none";
  } else if (kept_transform.empty()) {
    kept_transform = "none";
  }
  if (type != "choice") kept_options.clear();

  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  // An empty source is accepted unchecked. The SQL compares keys exactly, so the source must be
  // trimmed by this point. The check comes before the UPDATE, so a wrong source leaves the row
  // unchanged.
  if (type == "computed" && !kept_source.empty()) {
    if (auto checked = check_source(*db, id, kept_source); !checked.ok()) return checked;
  }
  // An id that matches no row changes nothing and still counts as success.
  return db->execute(
      "UPDATE fields SET key = ?1, label = ?2, field_type = ?3, default_value = ?4, "
      "required = ?5, formula = ?6, options = ?7, source_key = ?8, transform = ?9 "
      "WHERE id = ?10",
      {trimmed_key, label_or_key(label, trimmed_key), type, default_value.value_or(""),
       int64_t{required ? 1 : 0}, kept_formula, options_text(kept_options), kept_source,
       kept_transform, id});
}

// Deleting an unknown id also succeeds. The remaining fields keep their order numbers; the gap
// does no harm, because listing only sorts by them.
base::Status delete_field(int64_t id) {
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  return db->execute("DELETE FROM fields WHERE id = ?1", {id});
}

base::Status reorder_fields(const std::vector<int64_t>& ids) {
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  // One connection serves the whole loop, and the first failing update ends it and is handed to
  // in_transaction as the outcome.
  return in_transaction(*db, [&]() -> base::Status {
    for (size_t p = 0; p < ids.size(); ++p) {
      // The place in the list becomes the order number: {7, 3, 5} gives 7 → 0, 3 → 1 and 5 → 2.
      // Fields left out keep their old numbers and may tie with new ones; an id listed twice ends
      // with its later place.
      auto s = db->execute("UPDATE fields SET order_num = ?1 WHERE id = ?2",
                           {static_cast<int64_t>(p), ids[p]});
      if (!s.ok()) return s;
    }
    return {};
  });
}

}  // namespace catalogue
