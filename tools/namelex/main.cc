// blanko-namelex: writes the built-in dictionary's lexicon from the name
// lists and the common words, for blanko-dictc to compile.
//
//   blanko-namelex --names DIR --words FILE --lexicon OUT.xml --frequencies OUT.tsv
//
// DIR holds first_names.tsv, first_names_added.tsv, patronymics.tsv, surnames.tsv and SOURCES.md,
// whose notice goes into the lexicon. Outputs are written through a
// temporary file and a rename. Exit status 0 on success, 1 on a failure
// (reported on standard error), 2 on a usage error.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "base/read_file.h"
#include "base/replace_file.h"
#include "tools/namelex/common_words.h"
#include "tools/namelex/lexicon_output.h"
#include "tools/namelex/name_lists.h"
#include "tools/namelex/names_lexicon.h"

namespace {

int usage() {
  std::cerr << "usage: blanko-namelex --names DIR --words FILE --lexicon OUT.xml --frequencies OUT.tsv\n";
  return 2;
}

int fail(const std::string& message) {
  std::cerr << "blanko-namelex: " << message << "\n";
  return 1;
}

// The destination is replaced only after the whole temporary file is written and closed, so a
// failed write leaves the earlier output as it was. The inner block ends the stream's life before
// the rename, which matters on platforms that refuse to rename an open file.
bool write_through_temporary(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    write(out);
    // Closing flushes the last buffered bytes, and a failure there, such as a full disk, also sets
    // the stream's error state. Testing the stream before this call would miss it.
    out.close();
    if (!out) return false;
  }
  return base::replace_file_with(path, temporary).ok();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> names, words, lexicon_path, frequencies_path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Maps the flag to the variable it fills, so the three usage checks and the assignment below
    // serve all four flags alike.
    std::optional<std::string>* target = arg == "--names"         ? &names
                                         : arg == "--words"       ? &words
                                         : arg == "--lexicon"     ? &lexicon_path
                                         : arg == "--frequencies" ? &frequencies_path
                                                                  : nullptr;
    // Refuses an unknown flag, a flag given twice, and a flag in last place with no value after
    // it. The value itself is taken as it stands, even when it begins with "--".
    if (target == nullptr || target->has_value() || i + 1 >= argc) return usage();
    *target = argv[++i];
  }
  if (!names || !words || !lexicon_path || !frequencies_path) return usage();

  // Puts the path in front of the read error, because the six reads are checked together below and
  // the message alone must tell which file failed.
  auto read = [](const std::string& path) -> base::Result<std::string> {
    auto bytes = base::read_file(path);
    if (!bytes.ok()) return base::Error(path + ": " + bytes.error().message());
    return std::move(bytes).value();
  };
  const std::filesystem::path dir(*names);
  auto first_text = read((dir / "first_names.tsv").string());
  auto added_first_text = read((dir / "first_names_added.tsv").string());
  auto patronymic_text = read((dir / "patronymics.tsv").string());
  auto surname_text = read((dir / "surnames.tsv").string());
  auto notice = read((dir / "SOURCES.md").string());
  auto common_text = read(*words);
  // Every dereference of these results further down relies on this check. With several unreadable
  // files, the first in this list is the one reported.
  for (const auto* text : {&first_text, &added_first_text, &patronymic_text, &surname_text, &notice, &common_text}) {
    if (!text->ok()) return fail(text->error());
  }

  // Both lists go in as one call so that a name found in both has its counts added before the
  // minimum count is applied. The names given here are the ones that appear in messages about a
  // bad row.
  auto first_names = namelex::read_first_names(
      {{*first_text, "first_names.tsv"}, {*added_first_text, "first_names_added.tsv"}});
  if (!first_names.ok()) return fail(first_names.error());
  auto patronymics = namelex::read_patronymics(*patronymic_text, "patronymics.tsv");
  if (!patronymics.ok()) return fail(patronymics.error());
  auto surnames = namelex::read_surnames(*surname_text, "surnames.tsv");
  if (!surnames.ok()) return fail(surnames.error());
  auto common = namelex::read_common_words(*common_text, *words);
  if (!common.ok()) return fail(common.error());

  // Both outputs are written from this one constant list, so the tags in the counts are built from
  // the same grammemes as the lexicon's forms.
  const std::vector<namelex::Lexeme> lexemes =
      namelex::names_lexicon(std::move(common).value(), *first_names, *patronymics, *surnames);
  if (!write_through_temporary(*lexicon_path, [&](std::ostream& out) { namelex::write_lexicon(out, lexemes, *notice); })) {
    return fail(*lexicon_path + ": cannot write");
  }
  // The lexicon is already replaced at this point. Only exit status 0 says that the two files
  // belong to the same run.
  if (!write_through_temporary(*frequencies_path,
                               [&](std::ostream& out) { namelex::write_frequencies(out, lexemes); })) {
    return fail(*frequencies_path + ": cannot write");
  }
  return 0;
}
