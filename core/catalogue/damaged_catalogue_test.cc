/*
 * Puts damaged, missing and sound files at the catalogue's path and checks what opening and
 * setting aside do with them. Content is compared byte by byte, so a file that was altered or
 * replaced on the way would show. The tests go through the public functions against real files in
 * a temporary folder; the last one needs no file and checks only the name's format.
 */
#include "core/catalogue/damaged_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/temp_data_folder.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
  // The folder may not exist before the first write. The stream on the next line is a temporary,
  // so the file is closed before anything opens it.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in the data folder, sorted.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  // Directory order is unspecified, so the names are sorted to make two listings comparable.
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// A sound catalogue file with bytes [from, to) overwritten.
std::string sound_catalogue_overwritten(const fs::path& file, size_t from, size_t to) {
  // initialize_db writes to db_path(), so `file` must be that path. Only the copy in memory is
  // overwritten; the caller decides when to write it out.
  EXPECT_TRUE(initialize_db().ok());
  std::string bytes = read(file);
  for (size_t i = from; i < to && i < bytes.size(); ++i) bytes[i] = 'x';
  return bytes;
}

TEST(DamagedCatalogue, StartUpNamesTheFileAndTheReasonInRussian) {
  TempDataFolder folder;
  const fs::path file = db_path();
  // All the bytes are prepared before the loop writes the first damaged file, because
  // initialize_db needs a sound or missing one. The SQLite header takes bytes 0 to 99, so
  // overwriting from 100 leaves it valid and damages the schema page instead.
  struct Case {
    std::string name, bytes, reason;
  } cases[] = {
      {"text", "это не база данных, а заметка\n" + std::string(2000, '.'),
       "файл не является базой данных (file is not a database)"},
      {"header overwritten", sound_catalogue_overwritten(file, 0, 100),
       "файл не является базой данных (file is not a database)"},
      {"schema page overwritten", sound_catalogue_overwritten(file, 100, 4096),
       "файл базы данных повреждён (database disk image is malformed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(file, c.bytes);
    auto db = open_db_rw();
    ASSERT_FALSE(db.ok());
    EXPECT_EQ(db.error(), std::string(kDamagedCatalogue) + file.string() + " — " + c.reason + ".");
    EXPECT_EQ(initialize_db().error(), db.error());
    // A refused open must not write to the file.
    EXPECT_EQ(read(file), c.bytes) << "the damaged file is left as it was";
  }
}

TEST(DamagedCatalogue, SetAsideKeepsTheFileAndStartsANewCatalogue) {
  TempDataFolder folder;
  const fs::path file = db_path();
  std::string damaged;
  for (int i = 0; i < 40; ++i) damaged += "not a database, but something the user may want back\n";
  write(file, damaged);

  auto kept = set_aside_damaged_db();
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept->parent_path(), file.parent_path());
  // The rest of the name depends on the clock, so only its start is checked.
  EXPECT_EQ(kept->filename().string().rfind("blanko.db.damaged-", 0), 0u) << *kept;
  EXPECT_EQ(read(*kept), damaged);
  // The new catalogue is sound and empty.
  auto classes = list_classes();
  ASSERT_TRUE(classes.ok()) << classes.error();
  EXPECT_TRUE(classes->empty());
  // A successful insert shows that the new file has a working schema.
  EXPECT_TRUE(create_class("Акт").ok());
}

TEST(DamagedCatalogue, ASecondDamagedFileInTheSameSecondGetsItsOwnName) {
  TempDataFolder folder;
  const fs::path file = db_path();
  write(file, std::string(600, 'a'));
  auto first = set_aside_damaged_db();
  ASSERT_TRUE(first.ok()) << first.error();
  // Different content makes a replaced first file detectable. Usually both calls fall within one
  // second and the second name gets "-2"; if the clock ticks between them, the stamps differ, so
  // only inequality is asserted.
  write(file, std::string(600, 'b'));
  auto second = set_aside_damaged_db();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_EQ(read(*first), std::string(600, 'a'));
  EXPECT_EQ(read(*second), std::string(600, 'b'));
}

TEST(DamagedCatalogue, ASoundOrMissingCatalogueIsNeverMoved) {
  TempDataFolder folder;
  const fs::path file = db_path();
  auto missing = set_aside_damaged_db();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "База не найдена: " + file.string());

  ASSERT_TRUE(initialize_db().ok());
  ASSERT_TRUE(create_class("Акт").ok());
  // Taken after the class is created, so a rename or an extra file would change the listing.
  const auto before = names(folder.data_dir());
  auto sound = set_aside_damaged_db();
  ASSERT_FALSE(sound.ok());
  EXPECT_EQ(sound.error(), "Файл каталога не повреждён: " + file.string());
  EXPECT_EQ(names(folder.data_dir()), before);
  EXPECT_EQ(list_classes()->size(), 1u);
}

TEST(DamagedCatalogue, KeptNameCarriesTheMomentWithoutColons) {
  std::tm moment{};
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The single-digit hour, minute
  // and second test the zero padding: 9:05:07 becomes 090507.
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 11;
  moment.tm_mday = 18;
  moment.tm_hour = 9;
  moment.tm_min = 5;
  moment.tm_sec = 7;
  EXPECT_EQ(damaged_name("/data/blanko.db", moment), "blanko.db.damaged-2026-12-18-090507");
}

}  // namespace
}  // namespace catalogue
