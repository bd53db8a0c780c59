/*
 * Checks lookup and content types against small tables of cases, then compares the built-in table
 * with the folders it was made from. The path rules run on a hand-made table through find_in, so
 * they don't depend on which web files exist. The folder comparison goes both ways: each file on
 * disk must be found with equal bytes, and the table must hold no path beyond those.
 */
#include "addin/assets/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/read_file.h"

namespace assets {
namespace {

constexpr char kApp[] = "app";
constexpr char kIcon[] = "icon";
constexpr char kNames[] = "names";
// The end pointers stop before the terminating NUL of each array: kApp + 3 makes contents() the
// three bytes "app", not four.
const EmbeddedFile kFiles[] = {
    {"app.js", kApp, kApp + 3},
    {"assets/icon-32.png", kIcon, kIcon + 4},
    {"ner/data/surnames.json", kNames, kNames + 5},
    {"ner/load.js", kApp, kApp + 3},
    {"ner/loader.js", kApp, kApp + 3},
};

TEST(Assets, LookupNormalisesThePath) {
  // A null second member means that the lookup must find nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"app.js", "app"},
      {"/app.js", "app"},
      {"//app.js", "app"},
      {"\\app.js", nullptr},  // the backslash turns into "/" after the leading ones went
      {"./app.js", nullptr},
      {"ner/../app.js", nullptr},
      {"App.js", nullptr},
      {"assets//icon-32.png", "icon"},
      {"assets/./icon-32.png", "icon"},
      {"assets/icon-32.png/", "icon"},
      {"Assets/icon-32.png", nullptr},
      {"ner\\data\\surnames.json", "names"},
      {"ner/data/surnames.json.gz", nullptr},
      {"assets", nullptr},
      {"ner/data", nullptr},
      {"", nullptr},
      {"/", nullptr},
      {"ner/loader.js", "app"},
  };
  for (const auto& [path, contents] : cases) {
    SCOPED_TRACE(path);
    auto found = find_in(kFiles, path);
    // This has to be an ASSERT, since *found is read below and an empty optional must not be
    // dereferenced.
    ASSERT_EQ(found.has_value(), contents != nullptr);
    if (contents) {
      EXPECT_EQ(*found, contents);
    }
  }
}

TEST(Assets, ContentTypeComesFromTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"taskpane.html", "text/html; charset=utf-8"},
      {"TASKPANE.HTML", "text/html; charset=utf-8"},
      {"styles.css", "text/css; charset=utf-8"},
      {"fio-ner.js", "application/javascript; charset=utf-8"},
      {"ner/data/surnames.json", "application/json; charset=utf-8"},
      {"manifest.xml", "application/xml; charset=utf-8"},
      {"a.txt", "text/plain; charset=utf-8"},
      {"assets/icon-80.png", "image/png"},
      {"a.JPG", "image/jpeg"},
      {"a.jpeg", "image/jpeg"},
      {"a.svg", "image/svg+xml"},
      {"favicon.ico", "image/x-icon"},
      {"f.woff", "font/woff"},
      {"f.woff2", "font/woff2"},
      {"ner/README.md", "application/octet-stream"},
      {"ner/LICENSE", "application/octet-stream"},
      {"html", "text/html; charset=utf-8"},  // no dot: the whole path is the extension
      {"a.json.gz", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(mime_for(path), type);
  }
}

// The built-in table holds exactly the files of addin/web and those the
// build made for the pane, byte for byte.
TEST(Assets, EmbeddedTableMirrorsTheWebFolder) {
  std::set<std::string> on_disk;
  for (const std::filesystem::path web : {BLANKO_ADDIN_WEB_DIR, BLANKO_ADDIN_BUILT_WEB_DIR}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(web)) {
      // generic_string writes "/" between the parts on every platform, which is how the table
      // spells its paths.
      const std::string relative = entry.path().lexically_relative(web).generic_string();
      // Leaves out folders and whatever has a part starting with a dot: the first test catches
      // ".x/a", the search for "/." catches "ner/.x".
      if (!entry.is_regular_file() || relative.front() == '.' || relative.find("/.") != std::string::npos) {
        continue;
      }
      // insert reports false when the other folder already gave this relative path; one table
      // entry could not stand for both files.
      EXPECT_TRUE(on_disk.insert(relative).second) << relative << " is both in the sources and made by the build";
      SCOPED_TRACE(relative);
      auto embedded = get(relative);
      ASSERT_TRUE(embedded.has_value());
      EXPECT_TRUE(*embedded == base::read_file(entry.path()).value());
    }
  }
  EXPECT_TRUE(on_disk.contains("ner/data/surnames.json"));
  std::set<std::string> built_in;
  for (const EmbeddedFile& file : embedded_files()) built_in.insert(file.path);
  // The loop above would not notice an entry without a file on disk; comparing the two sets does.
  EXPECT_EQ(built_in, on_disk);
}

TEST(Assets, ManifestKeepsItsByteOrderMark) {
  auto text = manifest();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->substr(0, 3), "\xEF\xBB\xBF");
  // The whole text must equal the raw entry, so manifest may strip or convert nothing.
  EXPECT_EQ(*text, *get("manifest.xml"));
}

}  // namespace
}  // namespace assets
