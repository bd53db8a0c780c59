// DictionaryTables: the four JSON tables of a dictionary (meta.json,
// grammemes.json, the gramtab and suffixes.json), read from a Source and
// validated in a fixed order:
//   meta.json: pairs -> no repeated key -> Metadata (missing keys and wrong
//     types are ParseError) -> format "2.4" -> language "ru" -> paradigm
//     prefixes not empty -> one prediction length per prefix -> a gramtab
//     file name for "opencorpora-int" that is a single plain file name;
//   grammemes.json: no empty or repeated name, then every parent known;
//   gramtab: `gramtab_length` entries, every token of every tag a grammeme;
//   suffixes.json: `suffixes_length` entries.
// The first failure ends the load; nothing of a partial load survives.
//
// Tag number i is `tags[i]`, suffix number i is `suffixes[i]`. Loaded once,
// then read-only: thread-safe for concurrent reads.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_TABLES_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_TABLES_H_

#include <string>
#include <vector>

#include "base/result.h"
#include "morphology/analysis/tag.h"
#include "morphology/dictionary/dictionary_data.h"
#include "morphology/dictionary/dictionary_error.h"
#include "morphology/dictionary/metadata.h"
#include "morphology/dictionary/source.h"

namespace morph {

struct DictionaryTables {
  Metadata metadata;
  std::vector<Grammeme> grammemes;  // in file order
  std::vector<Tag> tags;            // in gramtab order
  std::vector<std::string> suffixes;

  static base::Result<DictionaryTables, DictionaryError> load_from(const Source& source);
  // load_from over a memory source of `data`.
  static base::Result<DictionaryTables, DictionaryError> from_data(const DictionaryData& data);
  // from_data over the built-in data set.
  static base::Result<DictionaryTables, DictionaryError> embedded();
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DICTIONARY_TABLES_H_
