// The user's own fields for the Word add-in's pane, kept in
// "addin-fields.json" directly in the data folder.
//
// Loading is lenient and never fails: a missing, unreadable or malformed file
// (nesting deeper than base::kMaxJsonDepth included) is an empty list, and
// elements without a valid key are skipped. Saving writes the whole list in the program's own form (indented JSON, members in
// a fixed order, a final line feed) through "addin-fields.json.tmp" and a
// rename, so readers see the old or the new file, never half of one.
//
// Thread safety: add_custom and delete_custom take the process-wide lock()
// for their read-change-write step; load_custom takes no lock. Errors are the
// Russian texts the pane shows, or the system's message for a file failure.
#ifndef BLANKO_ADDIN_FIELDS_CUSTOM_FIELDS_H_
#define BLANKO_ADDIN_FIELDS_CUSTOM_FIELDS_H_

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace addin_fields {

struct CustomField {
  std::string key;
  std::string label;       // never empty after loading
  std::string category;    // never empty after loading
  std::string created_at;  // local "%Y-%m-%dT%H:%M:%S", or empty
};

// The data folder joined with "addin-fields.json".
std::filesystem::path custom_fields_path();

// True when `key` is an ASCII letter or "_" followed by ASCII letters, digits
// and "_" (the whole text, untrimmed).
bool key_is_valid(std::string_view key);

// Guards adding and deleting custom fields.
std::mutex& lock();

std::vector<CustomField> load_custom();

// The file's bytes for `fields`, exactly as save_custom writes them.
std::string custom_fields_document(const std::vector<CustomField>& fields);

base::Status save_custom(const std::vector<CustomField>& fields);

// Appends a field after checking it: the key (trimmed) must be valid, at
// most 60 characters and no built-in key; the trimmed label may have at
// most 80 characters and the trimmed category at most 60, as the pane's
// dialog allows. Answers the stored field.
base::Result<CustomField> add_custom(std::string_view key, std::string_view label,
                                     std::string_view category);

// Removes every field with exactly this key: true when one went, false (and
// the file untouched) when none had it.
base::Result<bool> delete_custom(std::string_view key);

}  // namespace addin_fields

#endif  // BLANKO_ADDIN_FIELDS_CUSTOM_FIELDS_H_
