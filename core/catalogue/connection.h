// The two ways into the catalogue file `blanko.db` in the data folder.
//
// open_db opens the existing file read-only and runs nothing on it; it fails
// with "База не найдена: {path}" when the file's metadata cannot be read, and
// never creates the folder or the file. open_db_rw creates the data folder and
// the file when missing, opens it read-write with foreign keys enforced and
// brings the schema up to date before handing the connection out.
// Either fails with "Не удалось открыть {path}: {message}" when SQLite cannot
// open the file; open_db_rw with the text of damaged_catalogue.h when the
// file is no database or is damaged, and with "Не удалось создать папку
// {folder}: {reason}" when the data folder cannot be made; other failures
// are the bare SQLite message (in Russian for the file's and the disk's).
//
// Every command opens its own connection and drops it before returning;
// nothing here caches a connection. Thread safety: a connection belongs to
// the thread that opened it.
#ifndef BLANKO_CORE_CATALOGUE_CONNECTION_H_
#define BLANKO_CORE_CATALOGUE_CONNECTION_H_

#include <filesystem>

#include "base/result.h"
#include "core/catalogue/db.h"

namespace catalogue {

// The data folder joined with "blanko.db".
std::filesystem::path db_path();

base::Result<Db> open_db();
base::Result<Db> open_db_rw();

// Page command: makes sure the file and its schema exist.
base::Status initialize_db();

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_CONNECTION_H_
