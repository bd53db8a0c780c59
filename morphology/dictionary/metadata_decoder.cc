/*
 * Decodes the key and value pairs of a dictionary's metadata into a Metadata. A table of fields
 * ties each key to a closure that checks the JSON type and writes straight into the result.
 * `read_fields` runs the pairs through that table, stops at the first error and then looks for
 * required keys that never came. The nested compile options go through the same routine with their
 * own table. Throughout, an empty text means success.
 */
#include "morphology/dictionary/metadata_decoder.h"

#include <functional>
#include <set>
#include <string_view>

namespace morph {
namespace {

using Json = nlohmann::ordered_json;
using Error = base::Err<std::string>;

// One field: its key and how to read its value; a reader answers an error
// text or the empty text.
struct Field {
  // A view, not a copy: the key must outlive the field. The tables here use string literals.
  std::string_view key;
  std::function<std::string(const Json&)> read;
};

std::string wrong_type(std::string_view key, std::string_view expected) {
  return "invalid type for key \"" + std::string(key) + "\": expected " + std::string(expected);
}

// The closure keeps a reference to `out`, so it must not be called after the target is gone. The
// same holds for the other reader makers.
std::function<std::string(const Json&)> text(std::string_view key, std::string& out) {
  return [key, &out](const Json& v) {
    if (!v.is_string()) return wrong_type(key, "a text");
    out = v.get<std::string>();
    return std::string();
  };
}

std::function<std::string(const Json&)> count(std::string_view key, std::uint64_t& out) {
  return [key, &out](const Json& v) {
    // The JSON parser stores only whole numbers without a minus sign as unsigned: 5 passes, while
    // -1 and 5.0 are refused.
    if (!v.is_number_unsigned()) return wrong_type(key, "a non-negative whole number");
    out = v.get<std::uint64_t>();
    return std::string();
  };
}

std::function<std::string(const Json&)> counts(std::string_view key, std::vector<std::uint64_t>& out) {
  return [key, &out](const Json& v) {
    if (!v.is_array()) return wrong_type(key, "an array of non-negative whole numbers");
    // Drops values from an earlier call, so a key met twice ends with the last array rather than
    // both joined.
    out.clear();
    for (const Json& e : v) {
      // Elements before a bad one are already stored; the caller has to discard the target on
      // error.
      if (!e.is_number_unsigned()) return wrong_type(key, "an array of non-negative whole numbers");
      out.push_back(e.get<std::uint64_t>());
    }
    return std::string();
  };
}

std::function<std::string(const Json&)> texts(std::string_view key, std::vector<std::string>& out) {
  return [key, &out](const Json& v) {
    if (!v.is_array()) return wrong_type(key, "an array of texts");
    out.clear();
    for (const Json& e : v) {
      if (!e.is_string()) return wrong_type(key, "an array of texts");
      out.push_back(e.get<std::string>());
    }
    return std::string();
  };
}

std::function<std::string(const Json&)> text_map(std::string_view key, std::map<std::string, std::string>& out) {
  return [key, &out](const Json& v) {
    if (!v.is_object()) return wrong_type(key, "an object of texts");
    out.clear();
    for (const auto& item : v.items()) {
      if (!item.value().is_string()) return wrong_type(key, "an object of texts");
      out[item.key()] = item.value().get<std::string>();
    }
    return std::string();
  };
}

// Reads `members` (key, value) in order into `fields`; then reports the
// first field that was never met.
template <typename Members>
std::string read_fields(const Members& members, const std::vector<Field>& fields, std::string_view where) {
  // Holds views of the table's keys, which stay alive for the whole call, so a repeated key counts
  // once.
  std::set<std::string_view> met;
  for (const auto& [key, value] : members) {
    for (const Field& f : fields) {
      // A member that matches no field falls through without an error, so unknown keys are
      // ignored.
      if (f.key != key) continue;
      std::string err = f.read(value);
      if (!err.empty()) return std::string(where) + err;
      met.insert(f.key);
    }
  }
  // Goes by table order, not input order: with no members at all, the metadata table reports
  // "language_code".
  for (const Field& f : fields) {
    if (!met.contains(f.key)) return std::string(where) + "missing key \"" + std::string(f.key) + "\"";
  }
  return "";
}

std::function<std::string(const Json&)> options(std::string_view key, CompileOptions& out) {
  return [key, &out](const Json& v) {
    if (!v.is_object()) return wrong_type(key, "an object");
    const std::vector<Field> fields = {
        {"min_ending_freq", count("min_ending_freq", out.min_ending_freq)},
        {"min_paradigm_popularity", count("min_paradigm_popularity", out.min_paradigm_popularity)},
        {"max_suffix_length", count("max_suffix_length", out.max_suffix_length)},
        {"paradigm_prefixes", texts("paradigm_prefixes", out.paradigm_prefixes)},
    };
    // Copies the members into pairs, the shape that `read_fields` unpacks.
    std::vector<std::pair<std::string, Json>> members;
    for (const auto& item : v.items()) members.emplace_back(item.key(), item.value());
    // The prefix tells nested errors apart, as in: compile_options: missing key "min_ending_freq".
    return read_fields(members, fields, "compile_options: ");
  };
}

}  // namespace

base::Result<Metadata, std::string> decode_metadata(const std::vector<MetaPair>& pairs) {
  Metadata m;
  // These readers point into `m`, so it has to be declared first and stay in place until reading
  // ends.
  const std::vector<Field> fields = {
      {"language_code", text("language_code", m.language_code)},
      {"format_version", text("format_version", m.format_version)},
      {"compiler_version", text("compiler_version", m.compiler_version)},
      {"compiled_at", text("compiled_at", m.compiled_at)},
      {"source", text("source", m.source)},
      {"source_version", text("source_version", m.source_version)},
      {"source_revision", text("source_revision", m.source_revision)},
      {"source_lexemes_count", count("source_lexemes_count", m.source_lexemes_count)},
      {"source_links_count", count("source_links_count", m.source_links_count)},
      {"gramtab_length", count("gramtab_length", m.gramtab_length)},
      {"gramtab_formats", text_map("gramtab_formats", m.gramtab_formats)},
      {"paradigms_length", count("paradigms_length", m.paradigms_length)},
      {"suffixes_length", count("suffixes_length", m.suffixes_length)},
      {"words_dawg_length", count("words_dawg_length", m.words_dawg_length)},
      {"compile_options", options("compile_options", m.compile_options)},
      {"prediction_suffixes_dawg_lengths", counts("prediction_suffixes_dawg_lengths", m.prediction_suffixes_dawg_lengths)},
  };
  std::string err = read_fields(pairs, fields, "");
  // A partly filled `m` is dropped here, so callers get either every field or just the error text.
  if (!err.empty()) return Error{std::move(err)};
  return m;
}

}  // namespace morph
