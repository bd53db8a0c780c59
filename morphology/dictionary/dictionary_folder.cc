/*
 * Reads the files of a dictionary folder into one list of strings in a fixed order, then makes
 * views that find each block by its position in that list. meta.json has to be read before the
 * gramtab, since it gives that file's name. A required file that fails ends the read with its
 * error, while the probability files may be absent.
 */
#include "morphology/dictionary/dictionary_folder.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "morphology/dictionary/file.h"

namespace morph {
namespace {

// The gramtab file name that meta.json gives, or the usual one.
std::string gramtab_name(std::string_view meta) {
  const std::string fallback = "gramtab-opencorpora-int.json";
  // With exceptions off, broken JSON gives a discarded value, which is not an array and so leads
  // to the fallback name.
  const nlohmann::json pairs = nlohmann::json::parse(meta, nullptr, false);
  if (!pairs.is_array()) return fallback;
  for (const nlohmann::json& pair : pairs) {
    if (pair.is_array() && pair.size() == 2 && pair[0] == "gramtab_formats" && pair[1].is_object() &&
        pair[1].contains("opencorpora-int") && pair[1]["opencorpora-int"].is_string()) {
      return pair[1]["opencorpora-int"].get<std::string>();
    }
  }
  return fallback;
}

}  // namespace

base::Result<DictionaryFolder, DictionaryError> DictionaryFolder::read(const std::filesystem::path& folder) {
  auto files = std::make_unique<Files>();
  auto take = [&](const std::filesystem::path& name) -> base::Result<std::string, DictionaryError> {
    return file::read(folder / name);
  };
  std::vector<std::string> bytes;
  for (const char* name : {"meta.json", "grammemes.json"}) {
    auto read = take(name);
    if (!read.ok()) return base::Err{std::move(read).error()};
    bytes.push_back(std::move(read).value());
  }
  const std::string gramtab = gramtab_name(bytes[0]);
  for (const std::string& name : {gramtab, std::string("suffixes.json"), std::string("paradigms.array"),
                                  std::string("words.dawg")}) {
    auto read = take(name);
    if (!read.ok()) return base::Err{std::move(read).error()};
    bytes.push_back(std::move(read).value());
  }
  std::size_t tables = 0;
  while (std::filesystem::exists(folder / ("prediction-suffixes-" + std::to_string(tables) + ".dawg"))) {
    auto read = take("prediction-suffixes-" + std::to_string(tables) + ".dawg");
    if (!read.ok()) return base::Err{std::move(read).error()};
    bytes.push_back(std::move(read).value());
    ++tables;
  }
  bool probabilities = true;
  for (const char* name : {"p_t_given_w.intdawg", "probability-tags.json"}) {
    auto read = take(name);
    probabilities = probabilities && read.ok();
    // An unreadable file still adds an entry, so the positions used below hold. If one of the two
    // is missing, both probability views stay empty.
    bytes.push_back(read.ok() ? std::move(read).value() : std::string());
  }

  // Views are made after the last push_back: a short string may keep its characters inside itself,
  // so growing the list later would leave views pointing at freed memory.
  files->bytes = std::move(bytes);
  const std::vector<std::string>& b = files->bytes;
  files->data = DictionaryData{b[0], b[1], b[2], b[3], b[4], b[5], std::nullopt};
  // The six fixed files take positions 0 to 5. With three ending tables these sit at 6 to 8, the
  // probability graph at 9 and its tags at 10.
  if (tables > 0) files->data.prediction_suffixes = std::vector<std::string_view>(b.begin() + 6, b.begin() + 6 + tables);
  if (probabilities) {
    files->probability_graph = b[6 + tables];
    files->probability_tags = b[7 + tables];
  }
  return DictionaryFolder(std::move(files));
}

}  // namespace morph
