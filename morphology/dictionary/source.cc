/*
 * Delivers a dictionary table as typed values, whether its bytes lie in memory or in a file.
 * Source::json picks the bytes through block or file::read, parses them and passes the tree to
 * shape, which copies the entries into the vector type of the requested table. shape knows no path
 * and returns a bare message; json adds the path through parse_error.
 */
#include "morphology/dictionary/source.h"

#include "morphology/dictionary/file.h"

namespace morph {
namespace {

using Json = nlohmann::ordered_json;

base::Err<DictionaryError> parse_error(const std::filesystem::path& path, std::string message) {
  return base::Err<DictionaryError>{DictionaryError::ParseError{path, std::move(message)}};
}

// The view points into the memory the DictionaryData refers to; nothing is copied.
std::string_view block(const DictionaryData& data, JsonTable table) {
  switch (table) {
    case JsonTable::kMeta:
      return data.meta;
    case JsonTable::kGrammemes:
      return data.grammemes;
    case JsonTable::kGramtab:
      return data.gramtab;
    case JsonTable::kSuffixes:
      return data.suffixes;
  }
  return {};
}

// The shape checks name the entry at fault; the JSON library's own parse
// errors are passed on as it words them.
base::Result<JsonTableValue, std::string> shape(const Json& value, JsonTable table) {
  if (!value.is_array()) return base::Err<std::string>{"expected a JSON array"};
  switch (table) {
    case JsonTable::kMeta: {
      std::vector<MetaPair> pairs;
      for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& pair = value[i];
        // The tests run left to right, so pair[0] is touched only once the entry is known to be an
        // array of two; indexing a const JSON array past its end is undefined.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) {
          return base::Err<std::string>{"entry " + std::to_string(i) + ": expected a [key, value] pair with a text key"};
        }
        // The value may be of any JSON type here; decode_metadata judges the types later.
        pairs.emplace_back(pair[0].get<std::string>(), pair[1]);
      }
      return JsonTableValue(std::move(pairs));
    }
    case JsonTable::kGrammemes: {
      std::vector<Grammeme> grammemes;
      for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& entry = value[i];
        bool ok = entry.is_array() && entry.size() == 4;
        // ok guards the loop: an entry that is not an array of four is never indexed, and the
        // first element that is not a text stops the scan.
        for (std::size_t k = 0; ok && k < 4; ++k) ok = entry[k].is_string();
        if (!ok) return base::Err<std::string>{"entry " + std::to_string(i) + ": expected an array of four texts"};
        grammemes.push_back({entry[0].get<std::string>(), entry[1].get<std::string>(), entry[2].get<std::string>(),
                             entry[3].get<std::string>()});
      }
      return JsonTableValue(std::move(grammemes));
    }
    // Both tables give the same variant alternative, so the result does not tell which was read;
    // the caller knows it from the table it asked for.
    case JsonTable::kGramtab:
    case JsonTable::kSuffixes: {
      std::vector<std::string> texts;
      texts.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string()) return base::Err<std::string>{"entry " + std::to_string(i) + ": expected a text"};
        texts.push_back(value[i].get<std::string>());
      }
      return JsonTableValue(std::move(texts));
    }
  }
  return base::Err<std::string>{"unknown table"};
}

}  // namespace

Source Source::memory(DictionaryData data) { return Source("<memory>", std::move(data)); }

// The monostate marks a source without blocks, which sends json to the file system.
Source Source::directory(std::filesystem::path folder) { return Source(std::move(folder), std::monostate{}); }

std::filesystem::path Source::path(std::string_view filename) const { return root_ / filename; }

base::Result<JsonTableValue, DictionaryError> Source::json(const std::filesystem::path& path, JsonTable table) const {
  // Holds the file's text while bytes views it, so it must be declared outside the branch; inside,
  // it would be destroyed before parsing.
  std::string owned;
  std::string_view bytes;
  if (const DictionaryData* data = std::get_if<DictionaryData>(&data_)) {
    bytes = block(*data, table);
  } else {
    base::Result<std::string, DictionaryError> read = file::read(path);
    if (!read.ok()) return base::Err<DictionaryError>{std::move(read).error()};
    owned = std::move(read).value();
    bytes = owned;
  }
  Json value;
  try {
    value = Json::parse(bytes);
  } catch (const Json::exception& e) {
    return parse_error(path, e.what());
  }
  // The parsed tree owns its texts, and shape copies them out again, so the result depends on
  // neither the file buffer nor the tree.
  base::Result<JsonTableValue, std::string> shaped = shape(value, table);
  if (!shaped.ok()) return parse_error(path, std::move(shaped).error());
  return std::move(shaped).value();
}

}  // namespace morph
