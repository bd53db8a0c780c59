/*
 * Builds the dictionary data set in memory and, in a separate call, writes it to disk. The lexicon
 * first becomes one paradigm table, and the paradigm, suffix, tag, word and ending files all
 * derive from it, so an index stored in one file fits the order of the list in another. Word/tag
 * counts take their own path into the probability files. The metadata comes last because it
 * records sizes gathered on the way. A failing step ends the compile with its error, and no
 * partial set is returned.
 */
#include "tools/dictc/dictionary_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/replace_file.h"
#include "morphology/dictionary/dawg_builder.h"
#include "morphology/dictionary/dawg_records.h"
#include "tools/dictc/ending_statistics.h"
#include "tools/dictc/frequencies.h"
#include "tools/dictc/grammeme_table.h"
#include "tools/dictc/paradigm_table.h"

namespace dictc {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCompilerVersion = "1.0";
constexpr const char* kCompiledAt = "1970-01-01T00:00:00";
// The source of a lexicon that does not name one: the OpenCorpora dictionary.
constexpr const char* kDefaultSource = "opencorpora.org";
constexpr const char* kGramtabFile = "gramtab-opencorpora-int.json";

// Compact output with non-ASCII text left as UTF-8. The replace handler puts U+FFFD in place of
// invalid bytes, where the default one would throw.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An array with one element per line.
std::string dump_lines(const Json& array) {
  // An empty array still gives valid JSON: the brackets with a line break between them.
  std::string out = "[";
  for (std::size_t i = 0; i < array.size(); ++i) out += (i == 0 ? "\n" : ",\n") + dump(array[i]);
  return out + "\n]\n";
}

Json texts(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const std::string& s : list) out.push_back(s);
  return out;
}

}  // namespace

base::Result<DictionaryFiles> compile_dictionary(const Lexicon& lexicon, std::optional<std::string_view> frequencies,
                                                 std::string_view frequencies_name) {
  const EndingOptions options;
  DictionaryFiles files;

  base::Result<ParadigmTable> built = build_paradigm_table(lexicon, options.paradigm_prefixes);
  if (!built.ok()) return base::Error(built.error());
  const ParadigmTable& table = *built;
  files["paradigms.array"] = encode_paradigms(table);
  files["suffixes.json"] = dump(texts(table.suffixes)) + "\n";
  files[kGramtabFile] = dump_lines(texts(table.tags));

  // Every (word, paradigm, form) once.
  std::vector<std::pair<std::string, morph::dawg::WordRecord>> words;
  for (const CompiledLexeme& lexeme : table.lexemes) {
    for (std::size_t j = 0; j < lexeme.words.size(); ++j) {
      // The form number is the word's position in the lexeme, which is also the row of its form in
      // the paradigm.
      words.push_back({lexeme.words[j], morph::dawg::WordRecord{lexeme.paradigm, static_cast<std::uint16_t>(j)}});
    }
  }
  // Must compare the same three fields as `same`, or equal records would not end up next to each
  // other.
  auto order = [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second.paradigm, a.second.form) < std::tie(b.first, b.second.paradigm, b.second.form);
  };
  auto same = [](const auto& a, const auto& b) {
    return a.first == b.first && a.second.paradigm == b.second.paradigm && a.second.form == b.second.form;
  };
  // Two lexemes with the same spelling and paradigm give equal records. Sorting brings them
  // together, since unique drops only neighbours, and words.size() in the metadata then counts
  // distinct records.
  std::sort(words.begin(), words.end(), order);
  words.erase(std::unique(words.begin(), words.end(), same), words.end());
  base::Result<std::string> words_graph = morph::dawg::build_record_graph(words);
  if (!words_graph.ok()) return base::Error("words.dawg: " + words_graph.error());
  files["words.dawg"] = std::move(words_graph).value();

  Json lengths = Json::array();
  std::vector<std::vector<EndingRecord>> endings = ending_statistics(table, options);
  for (std::size_t i = 0; i < endings.size(); ++i) {
    std::vector<std::pair<std::string, morph::dawg::PredictionRecord>> entries;
    for (const EndingRecord& r : endings[i]) {
      entries.push_back({r.ending, morph::dawg::PredictionRecord{r.count, r.paradigm, r.form}});
    }
    // The number is the index of the paradigm prefix whose forms the table covers, so the order of
    // paradigm_prefixes decides what each file holds.
    const std::string name = "prediction-suffixes-" + std::to_string(i) + ".dawg";
    base::Result<std::string> graph = morph::dawg::build_record_graph(entries);
    if (!graph.ok()) return base::Error(name + ": " + graph.error());
    files[name] = std::move(graph).value();
    // Counts records, not distinct endings: an ending that occurs in two paradigms adds at least
    // two.
    lengths.push_back(entries.size());
  }

  ProbabilityTable probabilities;
  // Only nullopt skips the reader; a present but empty text is still parsed. Without counts the
  // table stays empty, and both probability files are built from it all the same.
  if (frequencies) {
    base::Result<ProbabilityTable> read = probabilities_from_tsv(*frequencies, frequencies_name);
    if (!read.ok()) return base::Error(read.error());
    probabilities = std::move(read).value();
  }
  base::Result<std::string> probability_graph = morph::dawg::build_integer_graph(probabilities.entries);
  if (!probability_graph.ok()) return base::Error("p_t_given_w.intdawg: " + probability_graph.error());
  files["p_t_given_w.intdawg"] = std::move(probability_graph).value();
  files["probability-tags.json"] = dump_lines(texts(probabilities.tag_strings));

  Json grammemes = Json::array();
  for (const GrammemeInfo& g : grammeme_table()) {
    grammemes.push_back(Json::array({g.name, g.parent, g.alias, g.description}));
  }
  files["grammemes.json"] = dump_lines(grammemes);

  Json compile_options = Json::object();
  // The ordered JSON type keeps keys as inserted, so moving these lines changes the bytes of
  // meta.json.
  compile_options["min_ending_freq"] = options.min_ending_freq;
  compile_options["min_paradigm_popularity"] = options.min_paradigm_popularity;
  compile_options["max_suffix_length"] = options.max_suffix_length;
  // Paradigms store a prefix only as an index, so a reader needs this list, in this order, to get
  // the text back.
  compile_options["paradigm_prefixes"] = texts(options.paradigm_prefixes);
  Json formats = Json::object();
  formats["opencorpora-int"] = kGramtabFile;
  // The outer Json::array is needed: a plain brace list of pairs that start with a string would
  // become a JSON object, while the metadata is a list of [key, value] rows.
  const Json meta = Json::array({
      Json::array({"language_code", "ru"}),
      Json::array({"format_version", "2.4"}),
      Json::array({"compiler_version", kCompilerVersion}),
      Json::array({"compiled_at", kCompiledAt}),
      Json::array({"source", lexicon.source.empty() ? std::string(kDefaultSource) : lexicon.source}),
      Json::array({"source_version", lexicon.version}),
      Json::array({"source_revision", lexicon.revision}),
      Json::array({"source_lexemes_count", lexicon.lemmata.size()}),
      Json::array({"source_links_count", lexicon.links_count}),
      Json::array({"gramtab_length", table.tags.size()}),
      Json::array({"gramtab_formats", formats}),
      Json::array({"paradigms_length", table.paradigms.size()}),
      Json::array({"suffixes_length", table.suffixes.size()}),
      Json::array({"words_dawg_length", words.size()}),
      Json::array({"compile_options", compile_options}),
      Json::array({"prediction_suffixes_dawg_lengths", lengths}),
  });
  files["meta.json"] = dump_lines(meta);
  return files;
}

// Stops at the first file that fails. Files already replaced stay in place, and the folder is not
// rolled back.
base::Status write_dictionary(const DictionaryFiles& files, const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return base::Error(folder + ": " + ec.message());
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path target = std::filesystem::path(folder) / name;
    const std::filesystem::path temporary = std::filesystem::path(folder) / ("." + name + ".tmp");
    if (auto written = base::replace_file(target, temporary, bytes); !written.ok()) {
      // A failed removal only sets `ec`, which is not read again, so the caller gets the write
      // error.
      std::filesystem::remove(temporary, ec);
      return base::Error(target.string() + ": " + written.error().message());
    }
  }
  return {};
}

}  // namespace dictc
