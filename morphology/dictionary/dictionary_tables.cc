/*
 * Loads four JSON tables one after the other and checks each before the next is read, because
 * later checks lean on earlier results: the metadata gives the gramtab's file name and the
 * expected counts, and the grammeme names decide which tags are valid. A failure returns at once
 * with the path of the table at fault, and the half-filled local result is dropped. The other two
 * entry points just supply the source: from_data wraps memory blocks, and embedded passes the
 * built-in ones to it.
 */
#include "morphology/dictionary/dictionary_tables.h"

#include <string_view>
#include <unordered_set>

#include "morphology/data/embedded_data.h"
#include "morphology/dictionary/metadata_decoder.h"

namespace morph {
namespace {

// Compared as whole text, not as a number: "2.40" and "2.4 " are both refused.
constexpr std::string_view kFormatVersion = "2.4";
constexpr std::string_view kLanguage = "ru";
constexpr std::string_view kGramtabFormat = "opencorpora-int";

base::Err<DictionaryError> invalid(const std::filesystem::path& path, ValidationError reason) {
  return base::Err<DictionaryError>{DictionaryError::invalid(path, std::move(reason))};
}

// True when `name` is exactly one ordinary file name: no folder part, no
// root, not "." or "..", not empty.
bool is_plain_filename(const std::string& name) {
  std::filesystem::path p(name);
  if (name.empty() || p.has_root_path()) return false;
  int components = 0;
  // Parts are counted as the path library splits them: "g.json" is one part and passes, "a/g.json"
  // is two, and "a/" yields "a" and then an empty part.
  for (const std::filesystem::path& part : p) {
    if (part.empty() || part == "." || part == "..") return false;
    ++components;
  }
  return components == 1;
}

}  // namespace

base::Result<DictionaryTables, DictionaryError> DictionaryTables::load_from(const Source& source) {
  DictionaryTables tables;

  // meta.json
  const std::filesystem::path meta_path = source.path("meta.json");
  auto meta = source.json(meta_path, JsonTable::kMeta);
  if (!meta.ok()) return base::Err<DictionaryError>{std::move(meta).error()};
  const auto& pairs = std::get<std::vector<MetaPair>>(*meta);
  // Holds views of the keys in `pairs`, which stays unchanged while the set is in use. A repeated
  // key is refused even when both values are equal.
  std::unordered_set<std::string_view> keys;
  for (const MetaPair& pair : pairs) {
    if (!keys.insert(pair.first).second) return invalid(meta_path, ValidationError::DuplicateMetadataKey{pair.first});
  }
  base::Result<Metadata, std::string> decoded = decode_metadata(pairs);
  if (!decoded.ok()) {
    return base::Err<DictionaryError>{DictionaryError::ParseError{meta_path, std::move(decoded).error()}};
  }
  tables.metadata = std::move(decoded).value();
  const Metadata& m = tables.metadata;
  if (m.format_version != kFormatVersion) {
    return invalid(meta_path, ValidationError::UnsupportedFormat{m.format_version, std::string(kFormatVersion)});
  }
  if (m.language_code != kLanguage) {
    return invalid(meta_path, ValidationError::UnsupportedLanguage{m.language_code, std::string(kLanguage)});
  }
  const auto& prefixes = m.compile_options.paradigm_prefixes;
  // Has to stand before the length comparison, which two empty lists would pass as 0 and 0.
  if (prefixes.empty()) return invalid(meta_path, ValidationError::EmptyParadigmPrefixes{});
  if (prefixes.size() != m.prediction_suffixes_dawg_lengths.size()) {
    return invalid(meta_path, ValidationError::LengthMismatch{prefixes.size(), m.prediction_suffixes_dawg_lengths.size()});
  }
  auto gramtab_entry = m.gramtab_formats.find(std::string(kGramtabFormat));
  if (gramtab_entry == m.gramtab_formats.end()) {
    return invalid(meta_path, ValidationError::MissingTable{std::string(kGramtabFormat)});
  }
  const std::string& gramtab_name = gramtab_entry->second;
  // The name comes from the data and becomes part of a path below, so a folder part or ".." could
  // lead out of the dictionary's folder.
  if (!is_plain_filename(gramtab_name)) return invalid(meta_path, ValidationError::InvalidTableFilename{gramtab_name});

  // grammemes.json
  const std::filesystem::path grammemes_path = source.path("grammemes.json");
  auto grammemes = source.json(grammemes_path, JsonTable::kGrammemes);
  if (!grammemes.ok()) return base::Err<DictionaryError>{std::move(grammemes).error()};
  tables.grammemes = std::get<std::vector<Grammeme>>(std::move(grammemes).value());
  // Views into tables.grammemes, used until the tags are checked; the vector must not change
  // before then.
  std::unordered_set<std::string_view> names;
  for (const Grammeme& g : tables.grammemes) {
    if (g.name.empty()) return invalid(grammemes_path, ValidationError::EmptyGrammemeName{});
    if (!names.insert(g.name).second) return invalid(grammemes_path, ValidationError::DuplicateGrammemeName{g.name});
  }
  // A second pass, so that a parent may stand after its child in the file. It also means that a
  // repeated name is reported before an unknown parent.
  for (const Grammeme& g : tables.grammemes) {
    if (!g.parent.empty() && !names.contains(g.parent)) {
      return invalid(grammemes_path, ValidationError::UnknownParent{g.name, g.parent});
    }
  }

  // the gramtab
  const std::filesystem::path gramtab_path = source.path(gramtab_name);
  auto gramtab = source.json(gramtab_path, JsonTable::kGramtab);
  if (!gramtab.ok()) return base::Err<DictionaryError>{std::move(gramtab).error()};
  const auto& entries = std::get<std::vector<std::string>>(*gramtab);
  if (entries.size() != m.gramtab_length) {
    return invalid(gramtab_path, ValidationError::LengthMismatch{m.gramtab_length, entries.size()});
  }
  tables.tags.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Tag tag = Tag::from_string(entries[i]);
    // Exact, case-sensitive lookup, the part of speech first. Empty names were refused above, so
    // an empty token, as in "NOUN,,anim", is reported as unknown; i is the tag's position counted
    // from 0.
    if (!names.contains(tag.pos())) return invalid(gramtab_path, ValidationError::UnknownGrammeme{tag.pos(), i});
    for (const std::string& g : tag.grammemes()) {
      if (!names.contains(g)) return invalid(gramtab_path, ValidationError::UnknownGrammeme{g, i});
    }
    tables.tags.push_back(std::move(tag));
  }

  // suffixes.json
  const std::filesystem::path suffixes_path = source.path("suffixes.json");
  auto suffixes = source.json(suffixes_path, JsonTable::kSuffixes);
  if (!suffixes.ok()) return base::Err<DictionaryError>{std::move(suffixes).error()};
  tables.suffixes = std::get<std::vector<std::string>>(std::move(suffixes).value());
  // The declared count goes first in the error: 3 declared and 4 present gives LengthMismatch{3,
  // 4}.
  if (tables.suffixes.size() != m.suffixes_length) {
    return invalid(suffixes_path, ValidationError::LengthMismatch{m.suffixes_length, tables.suffixes.size()});
  }
  return tables;
}

base::Result<DictionaryTables, DictionaryError> DictionaryTables::from_data(const DictionaryData& data) {
  return load_from(Source::memory(data));
}

base::Result<DictionaryTables, DictionaryError> DictionaryTables::embedded() { return from_data(embedded_data()); }

}  // namespace morph
