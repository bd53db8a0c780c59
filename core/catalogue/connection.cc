/*
 * Resolves the catalogue's path and opens the file in one of two modes. The read-write way runs
 * ensure_schema before returning, so a caller holds such a connection only once the schema step
 * has succeeded.
 */
#include "core/catalogue/connection.h"

#include <sys/stat.h>

#include <system_error>

#include "base/system_error_text.h"
#include "core/catalogue/damaged_catalogue.h"
#include "core/catalogue/schema.h"
#include "core/paths.h"

namespace catalogue {

std::filesystem::path db_path() { return paths::app_data_dir() / "blanko.db"; }

base::Result<Db> open_db() {
  const auto path = db_path();
  struct stat metadata;
  // Checked first so that a missing file gets its own message instead of SQLite's open failure.
  if (::stat(path.c_str(), &metadata) != 0) return base::Error("База не найдена: " + path.string());
  return Db::open(path, SQLITE_OPEN_READONLY);
}

base::Result<Db> open_db_rw() {
  const auto path = db_path();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    return base::Error("Не удалось создать папку " + path.parent_path().string() + ": " +
                       base::system_error_text(ec));
  }
  auto db = Db::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                               SQLITE_OPEN_NOMUTEX);
  if (!db.ok()) return db;
  // SQLite reads a file lazily, so one that is no database can pass Db::open and fail only here.
  if (auto s = ensure_schema(*db); !s.ok()) {
    std::string reason;
    if (is_damaged(*db, reason)) return base::Error(damaged_text(path, reason));
    return base::Error(s.error());
  }
  return db;
}

base::Status initialize_db() {
  auto db = open_db_rw();
  if (!db.ok()) return base::Error(db.error());
  return {};
}

}  // namespace catalogue
