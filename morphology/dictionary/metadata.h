// The decoded JSON tables of a dictionary: Metadata (meta.json) with its
// CompileOptions, and Grammeme (an entry of grammemes.json).
//
// Plain values; nothing here validates (DictionaryTables does). A count is an
// unsigned 64-bit number. Thread-safe: values.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_METADATA_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_METADATA_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace morph {

struct CompileOptions {
  std::uint64_t min_ending_freq = 0;
  std::uint64_t min_paradigm_popularity = 0;
  std::uint64_t max_suffix_length = 0;  // longest ending that prediction tries
  // Prefix number i of paradigm forms and of prediction table i; entry 0 is
  // the empty text.
  std::vector<std::string> paradigm_prefixes;

  bool operator==(const CompileOptions&) const = default;
};

struct Metadata {
  std::string language_code;
  std::string format_version;
  std::string compiler_version;
  std::string compiled_at;
  std::string source;
  std::string source_version;
  std::string source_revision;
  std::uint64_t source_lexemes_count = 0;
  std::uint64_t source_links_count = 0;
  std::uint64_t gramtab_length = 0;
  std::map<std::string, std::string> gramtab_formats;  // format -> gramtab file name
  std::uint64_t paradigms_length = 0;
  std::uint64_t suffixes_length = 0;
  std::uint64_t words_dawg_length = 0;
  CompileOptions compile_options;
  std::vector<std::uint64_t> prediction_suffixes_dawg_lengths;

  bool operator==(const Metadata&) const = default;
};

struct Grammeme {
  std::string name;    // the grammeme code, e.g. "NOUN"
  std::string parent;  // the code it belongs under; empty at the top level
  std::string alias;   // short Russian label
  std::string description;

  bool operator==(const Grammeme&) const = default;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_METADATA_H_
