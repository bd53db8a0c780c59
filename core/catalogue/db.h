// Db and Statement: a thin owner of one SQLite connection and its prepared
// statements, with every failure turned into an error text.
//
// Error texts are SQLite's own message for the failing call, or "в каталоге
// нет такой записи" where exactly one row was required. A failure of the
// file or the disk (not a database, damaged, disk full, read-only, cannot be
// opened, busy, I/O, no permission) is said in Russian with SQLite's message
// in brackets, or with the system's error when SQLite has one ("ошибка
// чтения или записи на диске: на диске нет места (No space left on device)").
// Reading a column checks its storage class: text must be TEXT and integers
// INTEGER; anything else fails with "Invalid column type {Kind} at index:
// {i}, name: {n}".
//
// Ownership: Db owns its connection and closes it when destroyed; a Statement
// must not outlive the Db that prepared it. Both are move-only.
// Thread safety: a connection belongs to one thread at a time.
#ifndef BLANKO_CORE_CATALOGUE_DB_H_
#define BLANKO_CORE_CATALOGUE_DB_H_

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace catalogue {

// The text of the last failure on `db`, as above.
std::string failure_text(sqlite3* db);

// A value bound to a numbered parameter (?1, ?2, ...).
using Param = std::variant<int64_t, std::string>;

inline constexpr const char* kNoRows = "в каталоге нет такой записи";

class Statement {
 public:
  // Binds params[i] to ?(i+1).
  base::Status bind(const std::vector<Param>& params);
  // Advances to the next row: true when a row is ready, false when done.
  base::Result<bool> step();
  // Steps until the statement is done.
  base::Status run();

  base::Result<int64_t> int64_at(int column) const;
  base::Result<std::string> text_at(int column) const;

 private:
  friend class Db;
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  base::Err<std::string> failure() const;
  base::Err<std::string> column_type_error(int column) const;

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Db {
 public:
  // Opens `path` with the given sqlite3_open_v2 flags, extended result codes
  // on and a busy timeout of 5,000 ms. Error: "Не удалось открыть {path}: {message}".
  static base::Result<Db> open(const std::filesystem::path& path, int flags);

  // Runs one or more statements without parameters.
  base::Status exec(std::string_view sql);
  base::Result<Statement> prepare(std::string_view sql);
  // Prepares, binds and runs one statement to its end.
  base::Status execute(std::string_view sql, const std::vector<Param>& params = {});

  int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_.get()); }
  sqlite3* handle() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Db(sqlite3* db) : db_(db) {}

  std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_DB_H_
