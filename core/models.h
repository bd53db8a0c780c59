// The plain records that cross the command channel between the page and the
// core, and that the catalogue and the generator hand to each other.
//
// Every record owns its texts and lists and is copied by value. Each one is
// written as a JSON object whose keys keep the order of the members below
// (nlohmann::ordered_json), so the page sees them in that order; writing
// cannot fail. Only FieldInfo is also read back from JSON (field_info_reader.h).
//
// Thread safety: plain values; no shared state.
#ifndef BLANKO_CORE_MODELS_H_
#define BLANKO_CORE_MODELS_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace models {

// A document class: one row of the table `classes`.
struct ClassInfo {
  int64_t id = 0;
  std::string name;
  std::string description;
  std::string template_path;     // empty when no template is set
  std::string filename_pattern;  // the output file-name rule; may be empty
  bool add_token = false;        // always add a unique token to file names

  bool operator==(const ClassInfo&) const = default;
};

// A field of a class: one row of the table `fields`.
struct FieldInfo {
  int64_t id = 0;
  std::string key;
  std::string label;
  std::string field_type;
  std::string default_value;
  bool required = false;
  std::string source_key;
  std::string transform;
  std::string formula;
  std::vector<std::string> options;

  // True when the generator derives the field's value instead of taking it
  // from the user: the type is exactly "computed" or "formula", or the
  // transform is neither blank nor exactly "none" and the trimmed source key
  // is not empty.
  bool is_computed() const;

  bool operator==(const FieldInfo&) const = default;
};

// The answer of a document generation.
struct GenerateResult {
  std::string output;    // full path of the written document
  std::string filename;  // its file name
  // The whole value context by field key; its JSON key order is not defined.
  std::unordered_map<std::string, std::string> computed;
  std::vector<std::string> warnings;  // sorted, without repeats
};

// The answer of a template scan.
struct ScanSummary {
  uint64_t found = 0;
  uint64_t added = 0;
  uint64_t skipped = 0;
  uint64_t named_from_catalog = 0;
  uint64_t updated_labels = 0;
  uint64_t auto_configured = 0;
  std::string pattern;
  uint64_t image_count = 0;
  std::vector<std::string> names;
};

// A newer version offered by the update service.
struct UpdateInfo {
  std::string version;
  std::string url;
  std::string notes;
  bool mandatory = false;  // passed on, not acted upon
  std::string sha256;      // passed on, not checked

  bool operator==(const UpdateInfo&) const = default;
};

// What the application tells the page about itself.
struct AppInfo {
  std::string version;
  std::string name;
  std::string help_url;
  std::string data_dir;
};

// The state of the Word add-in: its server, manifest, certificate and fields.
struct AddinStatus {
  std::string state;  // "stopped", "starting", "running" or "error"
  bool running = false;
  uint16_t port = 0;
  std::string url;
  std::string error;
  bool manifest_installed = false;
  std::string manifest_target;
  bool cert_exists = false;
  bool cert_trusted = false;
  std::string cert_path;
  std::string folder;
  uint64_t builtin_fields = 0;
  uint64_t custom_fields = 0;
  std::string custom_fields_path;
};

// Writers found by nlohmann::ordered_json through argument-dependent lookup:
// `nlohmann::ordered_json j = record;` and vectors of records work as well.
void to_json(nlohmann::ordered_json& j, const ClassInfo& v);
void to_json(nlohmann::ordered_json& j, const FieldInfo& v);
void to_json(nlohmann::ordered_json& j, const GenerateResult& v);
void to_json(nlohmann::ordered_json& j, const ScanSummary& v);
void to_json(nlohmann::ordered_json& j, const UpdateInfo& v);
void to_json(nlohmann::ordered_json& j, const AppInfo& v);
void to_json(nlohmann::ordered_json& j, const AddinStatus& v);

}  // namespace models

#endif  // BLANKO_CORE_MODELS_H_
