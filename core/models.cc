/*
 * Writes the records as JSON objects and decides whether a field is computed. Each to_json
 * replaces its target with an empty object and then adds the members one by one. ordered_json
 * keeps insertion order, so the order of the assignments is the key order in the text, and moving
 * a line changes the output.
 */
#include "core/models.h"

#include "base/trim.h"

namespace models {

using nlohmann::ordered_json;

bool FieldInfo::is_computed() const {
  // The comparison is case-sensitive: "Formula" goes on to the transform test.
  if (field_type == "computed" || field_type == "formula") return true;
  if (base::is_blank(transform)) return false;
  // Compared untrimmed, so " none " is a transform like any other, and with the source key "fio"
  // the field counts as computed.
  if (transform == "none") return false;
  return !base::is_blank(source_key);
}

void to_json(ordered_json& j, const ClassInfo& v) {
  j = ordered_json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  j["description"] = v.description;
  j["templatePath"] = v.template_path;
  j["filenamePattern"] = v.filename_pattern;
  j["addToken"] = v.add_token;
}

// read_field_info looks for exactly these ten names, so a key renamed here must be renamed in its
// kKeys too, or a written field no longer reads back.
void to_json(ordered_json& j, const FieldInfo& v) {
  j = ordered_json::object();
  j["id"] = v.id;
  j["key"] = v.key;
  j["label"] = v.label;
  j["fieldType"] = v.field_type;
  j["defaultValue"] = v.default_value;
  j["required"] = v.required;
  j["sourceKey"] = v.source_key;
  j["transform"] = v.transform;
  j["formula"] = v.formula;
  j["options"] = v.options;
}

void to_json(ordered_json& j, const GenerateResult& v) {
  j = ordered_json::object();
  j["output"] = v.output;
  j["filename"] = v.filename;
  // Made an object up front so that an empty context is written as {} and not as null.
  ordered_json computed = ordered_json::object();
  for (const auto& [key, value] : v.computed) computed[key] = value;
  j["computed"] = std::move(computed);
  j["warnings"] = v.warnings;
}

void to_json(ordered_json& j, const ScanSummary& v) {
  j = ordered_json::object();
  j["found"] = v.found;
  j["added"] = v.added;
  j["skipped"] = v.skipped;
  j["namedFromCatalog"] = v.named_from_catalog;
  j["updatedLabels"] = v.updated_labels;
  j["autoConfigured"] = v.auto_configured;
  j["pattern"] = v.pattern;
  j["imageCount"] = v.image_count;
  j["names"] = v.names;
}

void to_json(ordered_json& j, const UpdateInfo& v) {
  j = ordered_json::object();
  j["version"] = v.version;
  j["url"] = v.url;
  j["notes"] = v.notes;
  j["mandatory"] = v.mandatory;
  j["sha256"] = v.sha256;
}

void to_json(ordered_json& j, const AppInfo& v) {
  j = ordered_json::object();
  j["version"] = v.version;
  j["name"] = v.name;
  j["helpUrl"] = v.help_url;
  j["dataDir"] = v.data_dir;
}

void to_json(ordered_json& j, const AddinStatus& v) {
  j = ordered_json::object();
  j["state"] = v.state;
  j["running"] = v.running;
  j["port"] = v.port;
  j["url"] = v.url;
  j["error"] = v.error;
  j["manifestInstalled"] = v.manifest_installed;
  j["manifestTarget"] = v.manifest_target;
  j["certExists"] = v.cert_exists;
  j["certTrusted"] = v.cert_trusted;
  j["certPath"] = v.cert_path;
  j["folder"] = v.folder;
  j["builtinFields"] = v.builtin_fields;
  j["customFields"] = v.custom_fields;
  j["customFieldsPath"] = v.custom_fields_path;
}

}  // namespace models
