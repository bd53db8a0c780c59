/*
 * Tells a damaged catalogue from other failures and moves it out of the way. open_db_rw asks
 * is_damaged and builds its refusal with damaged_text; set_aside_damaged_db then recognises that
 * refusal by its prefix, so the prefix ties the two together. The order is fixed: judge, choose a
 * free name, rename the file, rename its journals, open a fresh catalogue.
 */
#include "core/catalogue/damaged_catalogue.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/system_error_text.h"
#include "core/catalogue/connection.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

// The files SQLite keeps beside the catalogue while it is in use.
constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

// lstat does not follow links, so a dangling symbolic link still counts as a taken name.
bool present(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames `from` to `to` unless `to` exists. Answers false when it does.
base::Result<bool> rename_new(const fs::path& from, const fs::path& to) {
  // RENAME_NOREPLACE makes the check and the rename one atomic step.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  return base::Error("Не удалось переименовать " + from.string() + ": " +
                     base::system_error_text(errno));
}

// A free name for the damaged file, none of whose journal names is taken
// either.
fs::path free_name(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const fs::path base = file.parent_path() / damaged_name(file, local);
  for (int n = 1;; ++n) {
    fs::path candidate = base;
    if (n > 1) candidate += "-" + std::to_string(n);
    bool taken = present(candidate);
    for (const char* journal : kJournals) {
      taken = taken || present(fs::path(candidate.string() + journal));
    }
    if (!taken) return candidate;
  }
}

}  // namespace

bool is_damaged(Db& db, std::string& reason) {
  std::string failure;
  // Counting the schema rows forces SQLite to read the file. The failure may surface in prepare or
  // in step, so both are caught.
  auto probe = db.prepare("SELECT count(*) FROM sqlite_master");
  if (probe.ok()) {
    auto row = probe->step();
    if (row.ok()) return false;
    failure = row.error();
  } else {
    failure = probe.error();
  }
  // Read before any other call on this connection can replace the code. The mask keeps the primary
  // code: 267, a kind of corruption, becomes 11, SQLITE_CORRUPT.
  const int primary = sqlite3_extended_errcode(db.handle()) & 0xff;
  if (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) return false;
  reason = failure;
  return true;
}

std::string damaged_text(const fs::path& path, const std::string& reason) {
  return std::string(kDamagedCatalogue) + path.string() + " — " + reason + ".";
}

std::string damaged_name(const fs::path& file, const std::tm& local_time) {
  char stamp[32];
  // strftime returns the length without the terminator, 17 for a four-digit year.
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local_time);
  return file.filename().string() + ".damaged-" + std::string(stamp, n);
}

base::Result<fs::path> set_aside_damaged_db() {
  const fs::path file = db_path();
  if (!present(file)) return base::Error("База не найдена: " + file.string());
  {
    // Judged as start-up judges it; a sound catalogue is left alone.
    auto db = open_db_rw();
    if (db.ok()) return base::Error("Файл каталога не повреждён: " + file.string());
    // By now open_db_rw has closed its connection, so this function holds no handle on the file
    // when renaming.
    if (db.error().rfind(kDamagedCatalogue, 0) != 0) return base::Error(db.error());
  }
  const fs::path kept = free_name(file);
  auto moved = rename_new(file, kept);
  if (!moved.ok()) return base::Error(moved.error());
  // Reached when the name was taken after free_name had looked.
  if (!*moved) return base::Error("Не удалось переименовать " + file.string() + ": " +
                                  base::system_error_text(EEXIST));
  // Journals move before the fresh open, since SQLite could otherwise take an old one for the new
  // file's.
  for (const char* journal : kJournals) {
    const fs::path from(file.string() + journal);
    if (!present(from)) continue;
    auto journal_moved = rename_new(from, fs::path(kept.string() + journal));
    if (!journal_moved.ok()) return base::Error(journal_moved.error());
  }
  auto fresh = open_db_rw();
  if (!fresh.ok()) return base::Error(fresh.error());
  return kept;
}

}  // namespace catalogue
