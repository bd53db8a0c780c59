/*
 * Wraps SQLite's calls so that failures come back as texts in a Result or Status. Db::open yields
 * a connection, prepare makes a Statement from it, and that is bound, stepped and read; execute
 * runs the chain in one call for statements whose rows do not matter. Failure texts come from the
 * connection's last error, so they must be built before another call on the same connection
 * replaces it.
 */
#include "core/catalogue/db.h"

#include "base/system_error_text.h"

namespace catalogue {
namespace {

// What a failure of the environment (the file, the disk) means for the
// user, or nullptr for a failure SQLite words well enough for the program.
const char* russian_reason(int code) {
  // The low byte is the primary code, so every extended variant shares its wording: 778, a failed
  // write, becomes 10, SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_NOTADB: return "файл не является базой данных";
    case SQLITE_CORRUPT: return "файл базы данных повреждён";
    case SQLITE_FULL: return "на диске нет места";
    case SQLITE_READONLY: return "файл базы данных доступен только для чтения";
    case SQLITE_CANTOPEN: return "файл базы данных не удаётся открыть";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "база данных занята другой программой";
    case SQLITE_IOERR: return "ошибка чтения или записи на диске";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "нет прав доступа";
    default: return nullptr;
  }
}

const char* kind_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

}  // namespace

std::string failure_text(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  const char* reason = russian_reason(code);
  if (reason == nullptr) return sqlite3_errmsg(db);
  const int primary = code & 0xff;
  const int system = sqlite3_system_errno(db);
  // The system's error number is used only for these two codes, where a failed system call
  // explains more than SQLite's message. Zero means that none was recorded.
  if (system != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)) {
    return std::string(reason) + ": " + base::system_error_text(system);
  }
  return std::string(reason) + " (" + sqlite3_errmsg(db) + ")";
}

base::Err<std::string> Statement::failure() const { return base::Error(failure_text(db_)); }

base::Err<std::string> Statement::column_type_error(int column) const {
  // SQLite may return null for the name when memory runs out, so the text falls back to an empty
  // one. A NULL in column 2 called label reads "Invalid column type Null at index: 2, name:
  // label".
  const char* name = sqlite3_column_name(stmt_.get(), column);
  return base::Error(std::string("Invalid column type ") +
                     kind_name(sqlite3_column_type(stmt_.get(), column)) +
                     " at index: " + std::to_string(column) + ", name: " + (name ? name : ""));
}

base::Status Statement::bind(const std::vector<Param>& params) {
  // Stops at the first failure. More values than placeholders is an error; placeholders without a
  // value stay NULL on a fresh statement.
  for (size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc;
    if (const auto* n = std::get_if<int64_t>(&params[i])) {
      rc = sqlite3_bind_int64(stmt_.get(), index, *n);
    } else {
      const auto& s = std::get<std::string>(params[i]);
      // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the parameters may be
      // temporaries that die before the statement runs. Passing the size keeps embedded zero
      // bytes.
      rc = sqlite3_bind_text(stmt_.get(), index, s.data(), static_cast<int>(s.size()),
                             SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return failure();
  }
  return {};
}

base::Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return failure();
}

// Rows produced on the way are dropped.
base::Status Statement::run() {
  for (;;) {
    auto r = step();
    if (!r.ok()) return base::Error(r.error());
    if (!*r) return {};
  }
}

base::Result<int64_t> Statement::int64_at(int column) const {
  // The class is checked before reading because SQLite would convert silently: NULL or 'abc' would
  // both read as 0.
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_INTEGER) return column_type_error(column);
  return static_cast<int64_t>(sqlite3_column_int64(stmt_.get(), column));
}

base::Result<std::string> Statement::text_at(int column) const {
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_TEXT) return column_type_error(column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  // Asked for after the text, so that it counts the bytes of the UTF-8 form just returned.
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return std::string(text ? text : "", static_cast<size_t>(size));
}

base::Result<Db> Db::open(const std::filesystem::path& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open normally still leaves a handle, which holds the message and has to be closed.
    // Without one, only the return code can be put into words; closing null does nothing.
    std::string message = raw ? failure_text(raw) : sqlite3_errstr(rc);
    sqlite3_close_v2(raw);
    return base::Error("Не удалось открыть " + path.string() + ": " + message);
  }
  // From here the Db owns the handle and closes it on every way out.
  Db db(raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

base::Status Db::exec(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return base::Error(failure_text(db_.get()));
  }
  return {};
}

base::Result<Statement> Db::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so no terminator is needed. Only the first statement in `sql` is
  // compiled and the rest is ignored; scripts with several go through exec.
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return base::Error(failure_text(db_.get()));
  }
  return Statement(db_.get(), stmt);
}

base::Status Db::execute(std::string_view sql, const std::vector<Param>& params) {
  auto stmt = prepare(sql);
  if (!stmt.ok()) return base::Error(stmt.error());
  if (auto s = stmt->bind(params); !s.ok()) return s;
  return stmt->run();
}

}  // namespace catalogue
