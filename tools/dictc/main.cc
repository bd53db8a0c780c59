// blanko-dictc: compiles a lexicon in the OpenCorpora dictionary XML format
// into the morphology engine's dictionary data set.
//
//   blanko-dictc --lexicon FILE.xml [--frequencies FILE.tsv] --out DIR
//
// The frequencies file holds "word<TAB>tag<TAB>count" lines; without it the
// word-tag probability tables are empty. Exit status 0 on success, 1 on a
// failure (reported on standard error), 2 on a usage error.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "morphology/dictionary/file.h"
#include "tools/dictc/dictionary_files.h"
#include "tools/dictc/lexicon.h"

namespace {

int usage() {
  std::cerr << "usage: blanko-dictc --lexicon FILE.xml [--frequencies FILE.tsv] --out DIR\n";
  return 2;
}

int fail(const std::string& message) {
  std::cerr << "blanko-dictc: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> lexicon_path, frequencies_path, out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string>* target = arg == "--lexicon"       ? &lexicon_path
                                         : arg == "--frequencies" ? &frequencies_path
                                         : arg == "--out"         ? &out
                                                                  : nullptr;
    if (target == nullptr || target->has_value() || i + 1 >= argc) return usage();
    *target = argv[++i];
  }
  if (!lexicon_path || !out) return usage();

  auto lexicon = dictc::read_lexicon_file(*lexicon_path);
  if (!lexicon.ok()) return fail(lexicon.error());

  std::optional<std::string> frequencies;
  if (frequencies_path) {
    auto read = morph::file::read(*frequencies_path);
    if (!read.ok()) return fail(read.error().to_string());
    frequencies = std::move(read).value();
  }

  auto files = dictc::compile_dictionary(*lexicon, frequencies, frequencies_path.value_or(""));
  if (!files.ok()) return fail(files.error());
  if (base::Status written = dictc::write_dictionary(*files, *out); !written.ok()) return fail(written.error());
  return 0;
}
