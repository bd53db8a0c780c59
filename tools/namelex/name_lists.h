// The name lists the names lexicon is built from (tools/names): first
// names, patronymics and surnames with how often each occurs, read from
// their TSV files and filtered to the entries worth a dictionary place.
//
// Filtering: a name must be written as a name (a capital Cyrillic letter,
// then lower-case Cyrillic letters, parts of a double name joined by one
// hyphen) and be common enough: first names at least `kMinFirstNameCount`,
// patronymics at least `kMinPatronymicCount`; every surname of the list is
// kept. A first name of unknown gender takes the gender the list gives the
// same name elsewhere, else the gender its ending shows ("-а", "-я"
// feminine, a consonant or "-й" masculine); one that says neither is left
// out, as are first names of either gender ("u"), which are noise in the
// list, and first names that are patronymics. A few women's names in "-ь"
// or a consonant that the list files under men ("Нинель", "Эдит") are moved
// to the women, and names that men and women share ("Саша", "Мишель") are
// given to both. Spellings with "е" where the list also has the word with "ё" are
// counted with the "ё" spelling.
//
// Words come out lower case. Errors are English texts naming the file and
// line. Thread-safe: pure functions.
#ifndef BLANKO_TOOLS_NAMELEX_NAME_LISTS_H_
#define BLANKO_TOOLS_NAMELEX_NAME_LISTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/namelex/name_lexemes.h"

namespace namelex {

inline constexpr std::uint64_t kMinFirstNameCount = 5;
inline constexpr std::uint64_t kMinPatronymicCount = 100;

struct FirstNameEntry {
  std::string name;
  Gender gender;
  std::uint64_t count;
};

struct PatronymicEntry {
  std::string masculine;
  std::string feminine;
  std::uint64_t masculine_count;  // 0 when only the other form is listed
  std::uint64_t feminine_count;
};

struct SurnameEntry {
  std::string surname;  // the masculine form
  std::uint64_t count;
};

// One TSV file of a list: its text and its name for error messages.
struct ListFile {
  std::string_view tsv;
  std::string_view name;
};

// Each list is ordered by count, highest first, then by word. First names
// may come from several files of the same columns; their rows are counted
// together.
base::Result<std::vector<FirstNameEntry>> read_first_names(const std::vector<ListFile>& files);
base::Result<std::vector<FirstNameEntry>> read_first_names(std::string_view tsv, std::string_view name);
base::Result<std::vector<PatronymicEntry>> read_patronymics(std::string_view tsv, std::string_view name);
base::Result<std::vector<SurnameEntry>> read_surnames(std::string_view tsv, std::string_view name);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_NAME_LISTS_H_
