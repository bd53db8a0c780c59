/*
 * Joins the built-in rows and the loaded custom fields, built-in ones first, into a JSON document,
 * a pair of counts or a label map. The three functions share no state and each loads the custom
 * fields itself, so two calls can differ if the file changes between them.
 */
#include "addin/fields/catalog.h"

#include <algorithm>
#include <vector>

#include "addin/fields/builtin_fields.h"
#include "addin/fields/custom_fields.h"

namespace addin_fields {
namespace {

using Json = nlohmann::ordered_json;

Json entity(const std::string& key, const std::string& label, const std::string& category,
            bool computed, bool builtin, const std::vector<Variant>& variants) {
  // An ordered object keeps members in the order they are first assigned, so the sequence of these
  // lines is the order in the output.
  Json object = Json::object();
  object["key"] = key;
  object["label"] = label;
  object["category"] = category;
  object["computed"] = computed;
  object["builtin"] = builtin;
  Json list = Json::array();
  for (const Variant& variant : variants) {
    Json item = Json::object();
    item["key"] = variant.key;
    item["label"] = variant.label;
    list.push_back(std::move(item));
  }
  // Set even when empty, so a reader finds an array in each entity.
  object["variants"] = std::move(list);
  return object;
}

}  // namespace

std::pair<unsigned, unsigned> catalog_stats() {
  return {static_cast<unsigned>(builtin_fields().size()),
          static_cast<unsigned>(load_custom().size())};
}

nlohmann::ordered_json catalog() {
  const std::vector<BuiltinField> builtin = builtin_fields();
  const std::vector<CustomField> custom = load_custom();
  std::vector<std::string> categories;
  // Keeps the order of first appearance. A custom field in "Люди" adds nothing, while one in
  // "Своё" puts that name after the built-in categories.
  auto add_category = [&](const std::string& name) {
    if (std::find(categories.begin(), categories.end(), name) == categories.end()) {
      categories.push_back(name);
    }
  };
  Json entities = Json::array();
  for (const BuiltinField& field : builtin) {
    add_category(field.category);
    entities.push_back(entity(field.key, field.label, field.category, field.computed, true,
                              field.variants));
  }
  for (const CustomField& field : custom) {
    add_category(field.category);
    entities.push_back(entity(field.key, field.label, field.category, false, false, {}));
  }
  Json document = Json::object();
  document["version"] = 1;
  document["custom_category"] = kCustomCategory;
  document["categories"] = categories;
  document["entities"] = std::move(entities);
  return document;
}

std::map<std::string, std::string> label_map() {
  std::map<std::string, std::string> labels;
  for (const BuiltinField& field : builtin_fields()) {
    labels[field.key] = field.label;
    for (const Variant& variant : field.variants) {
      labels[variant.key] = field.label + " — " + variant.label;
    }
  }
  // Runs last so that a custom label wins. load_custom does not refuse built-in keys, so a file
  // that holds "city" replaces the label "Город" here.
  for (const CustomField& field : load_custom()) labels[field.key] = field.label;
  return labels;
}

}  // namespace addin_fields
