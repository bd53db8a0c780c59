// The dictionary compiler proper: from a lexicon (and optional word/tag
// counts) to the eleven files of the dictionary data set, format 2.4:
// meta.json, grammemes.json, gramtab-opencorpora-int.json, suffixes.json,
// paradigms.array, words.dawg, prediction-suffixes-{0,1,2}.dawg,
// p_t_given_w.intdawg and probability-tags.json.
//
// The output depends on the input alone (no clock, no hash order), so two
// runs on the same input give byte-identical files; meta.json's compile time
// is therefore fixed. Without counts the probability tables are empty but
// valid.
//
// Errors are English texts. Thread-safe: no shared state.
#ifndef BLANKO_TOOLS_DICTC_DICTIONARY_FILES_H_
#define BLANKO_TOOLS_DICTC_DICTIONARY_FILES_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tools/dictc/lexicon.h"

namespace dictc {

// File name -> contents.
using DictionaryFiles = std::map<std::string, std::string>;

// `frequencies` is the TSV text of word/tag counts, when there is one;
// `frequencies_name` labels its errors.
base::Result<DictionaryFiles> compile_dictionary(const Lexicon& lexicon, std::optional<std::string_view> frequencies,
                                                 std::string_view frequencies_name = "<frequencies>");

// Writes every file into `folder` (created when missing), each through a
// temporary file in the folder and a rename.
base::Status write_dictionary(const DictionaryFiles& files, const std::string& folder);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_DICTIONARY_FILES_H_
