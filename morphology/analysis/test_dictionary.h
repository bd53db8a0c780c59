// For tests: the analyser of the test lexicon (morphology/data/lexicon.xml),
// compiled by the build into the folder BLANKO_TEST_DICTIONARY_DIR, so the
// tests never depend on the dictionary built into the program.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_TEST_DICTIONARY_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_TEST_DICTIONARY_H_

#include <cstdlib>
#include <cstdio>

#include "morphology/analysis/morph_analyzer.h"
#include "morphology/dictionary/dictionary_folder.h"

namespace morph::testing {

inline const char* test_dictionary_dir() { return BLANKO_TEST_DICTIONARY_DIR; }

// One analyser for the whole test program; tests that count cache hits make
// their own with MorphAnalyzer::from_shared.
inline const MorphAnalyzer& test_analyzer() {
  static const MorphAnalyzer* analyzer = [] {
    auto built = MorphAnalyzer::from_folder(test_dictionary_dir());
    if (!built.ok()) {
      std::fprintf(stderr, "cannot load the test dictionary: %s\n", built.error().to_string().c_str());
      std::abort();
    }
    return new MorphAnalyzer(std::move(built).value());
  }();
  return *analyzer;
}

inline const DictionaryAnalyzer& test_dictionary() { return test_analyzer().dictionary(); }

// The test lexicon's files, for tests that build from altered blocks.
inline const DictionaryFolder& test_files() {
  static const DictionaryFolder* files = [] {
    auto read = DictionaryFolder::read(test_dictionary_dir());
    if (!read.ok()) std::abort();
    return new DictionaryFolder(std::move(read).value());
  }();
  return *files;
}

}  // namespace morph::testing

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_TEST_DICTIONARY_H_
