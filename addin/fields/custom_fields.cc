/*
 * Keeps the custom fields as a list that is read whole from a JSON file and written back whole.
 * Adding and deleting follow the same path: trim and check the input, take the lock, load, change
 * the list, save. Loading repairs or skips what it can't use and reports no error, while saving
 * hands a failure back as text. Fields loaded from the file may repeat a key or use a built-in
 * one; those two checks are made when a field is added.
 */
#include "addin/fields/custom_fields.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "addin/fields/builtin_fields.h"
#include "base/json_depth.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "base/trim.h"
#include "core/paths.h"

namespace addin_fields {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kFileName[] = "addin-fields.json";
// Placed beside the target by save_custom, so that the final rename stays within one folder.
constexpr char kTempName[] = "addin-fields.json.tmp";

// The pane's dialog takes no more than these, in characters.
constexpr size_t kMaxKeyChars = 60;
constexpr size_t kMaxLabelChars = 80;
constexpr size_t kMaxCategoryChars = 60;

// Characters of UTF-8 text: bytes that begin a character.
size_t char_count(std::string_view text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted. "ж" is D0 B6: D0 & C0 is C0 and
  // counts, B6 & C0 is 80 and does not, so the result is 1.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Plain ranges do not depend on the locale, and the bytes of a Cyrillic letter fall outside them.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The member `name` when it is a string, else "".
std::string string_member(const Json& object, const char* name) {
  // A member of another type is treated like a missing one: "key": 5 gives "", which key_is_valid
  // then refuses.
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::string now_local() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's structure, whereas localtime shares one buffer between threads.
  localtime_r(&now, &local);
  return paths::format_local_time(local);
}

}  // namespace

std::filesystem::path custom_fields_path() { return paths::app_data_dir() / kFileName; }

bool key_is_valid(std::string_view key) {
  // The test for empty comes first because key[0] must not be read from an empty view.
  if (key.empty() || !(is_ascii_letter(key[0]) || key[0] == '_')) return false;
  for (char c : key) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') return false;
  }
  return true;
}

std::mutex& lock() {
  // Created on first use, which the language makes thread-safe. The mutex is not recursive, so
  // code that holds it must not call add_custom or delete_custom.
  static std::mutex custom_fields_lock;
  return custom_fields_lock;
}

std::vector<CustomField> load_custom() {
  auto bytes = base::read_file(custom_fields_path());
  if (!bytes.ok()) return {};
  std::string_view text = *bytes;
  // Removed before the depth check and the parser, so both see the same text.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Nesting deeper than any file of ours is damage; a walk over it could
  // overflow the stack.
  if (!base::json_depth_within(text)) return {};
  // With exceptions off, a syntax error or invalid UTF-8 yields a discarded value. That is not an
  // object, so the next line turns it into an empty list.
  const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return {};
  auto fields = root.find("fields");
  if (fields == root.end() || !fields->is_array()) return {};

  std::vector<CustomField> list;
  for (const Json& element : *fields) {
    if (!element.is_object()) continue;
    CustomField field;
    field.key = base::trim(string_member(element, "key"));
    if (!key_is_valid(field.key)) continue;
    field.label = base::trim(string_member(element, "label"));
    if (field.label.empty()) field.label = field.key;
    field.category = base::trim(string_member(element, "category"));
    if (field.category.empty()) field.category = kCustomCategory;
    // Taken as it stands, untrimmed, so that a later save writes back the same text.
    field.created_at = string_member(element, "createdAt");
    list.push_back(std::move(field));
  }
  return list;
}

std::string custom_fields_document(const std::vector<CustomField>& fields) {
  Json list = Json::array();
  for (const CustomField& field : fields) {
    Json object = Json::object();
    object["key"] = field.key;
    object["label"] = field.label;
    object["category"] = field.category;
    object["createdAt"] = field.created_at;
    list.push_back(std::move(object));
  }
  Json root = Json::object();
  root["version"] = 1;
  root["fields"] = std::move(list);
  return root.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) + "\n";
}

// Takes no lock itself: add_custom and delete_custom already hold it from their load to this call.
base::Status save_custom(const std::vector<CustomField>& fields) {
  const std::filesystem::path target = custom_fields_path();
  auto written = base::replace_file(target, target.parent_path() / kTempName,
                                    custom_fields_document(fields));
  if (!written.ok()) return base::Error(base::system_error_text(written.error()));
  return {};
}

base::Result<CustomField> add_custom(std::string_view key_text, std::string_view label,
                                     std::string_view category) {
  const std::string key = base::trim(key_text);
  if (!key_is_valid(key)) {
    return base::Error(
        "Ключ может содержать только латинские буквы, цифры и «_», и не может начинаться с "
        "цифры. Пример: my_field");
  }
  // The key is known to be ASCII here, so characters and bytes are the same number.
  if (char_count(key) > kMaxKeyChars) return base::Error("Ключ длиннее 60 символов.");
  if (builtin_keys().count(key) != 0) {
    return base::Error("Поле «" + key + "» уже есть среди готовых.");
  }
  const std::string trimmed_label = base::trim(label);
  if (char_count(trimmed_label) > kMaxLabelChars) return base::Error("Название длиннее 80 символов.");
  const std::string trimmed_category = base::trim(category);
  if (char_count(trimmed_category) > kMaxCategoryChars) {
    return base::Error("Раздел длиннее 60 символов.");
  }
  // The checks above need no file and run unlocked. The search for a repeat must share the lock
  // with the load and the save, or two adds of one key could both pass it.
  std::lock_guard<std::mutex> hold(lock());
  std::vector<CustomField> list = load_custom();
  for (const CustomField& existing : list) {
    if (existing.key == key) return base::Error("Поле «" + key + "» уже добавлено.");
  }
  CustomField field;
  field.key = key;
  field.label = trimmed_label;
  if (field.label.empty()) field.label = key;
  field.category = trimmed_category;
  if (field.category.empty()) field.category = kCustomCategory;
  field.created_at = now_local();
  list.push_back(field);
  if (auto saved = save_custom(list); !saved.ok()) return base::Error(saved.error());
  return field;
}

base::Result<bool> delete_custom(std::string_view key_text) {
  const std::string key = base::trim(key_text);
  // Refused before the file is read, so the answer is the same whether or not the file holds such
  // a key.
  if (builtin_keys().count(key) != 0) return base::Error("Готовые поля удалить нельзя.");
  std::lock_guard<std::mutex> hold(lock());
  std::vector<CustomField> list = load_custom();
  const size_t before = list.size();
  std::erase_if(list, [&](const CustomField& field) { return field.key == key; });
  // An unchanged size means that nothing matched, and the file is not rewritten. A malformed key
  // such as "my-field" also ends here, since no loaded field can have it.
  if (list.size() == before) return false;
  if (auto saved = save_custom(list); !saved.ok()) return base::Error(saved.error());
  return true;
}

}  // namespace addin_fields
