/*
 * Runs a scan as a chain of steps ordered by what can still be undone: the path is settled and
 * stored, the package is read, checked and converted in memory, its keys are collected, the
 * catalogue changes go into one transaction, and the template file is replaced last. The helpers
 * decide how a new key is set up, from the keys known to the class and a map of labels that grows
 * during the scan. Each step returns its error at once, so later steps can rely on the earlier
 * ones.
 */
#include "generation/scan/scan_template.h"

#include <filesystem>
#include <system_error>

#include <re2/re2.h>

#include "addin/fields/addin_fields.h"
#include "base/keep_freed_memory.h"
#include "base/trim.h"
#include "base/unicode_regex.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/fields.h"
#include "core/catalogue/transaction.h"
#include "core/paths.h"
#include "generation/docx/content_controls.h"
#include "generation/docx/file_moves.h"
#include "generation/docx/temp_package.h"
#include "generation/docx/word_document.h"
#include "generation/docx/package_file.h"
#include "generation/scan/scan_placeholders.h"
#include "generation/images/image_keys.h"

namespace scan {
namespace {

// The set-up of a new field.
struct NewField {
  // The member order matters: computed() fills this struct by position.
  std::string type;
  // Key of the field that a computed field takes its value from; empty for a plain one.
  std::string source;
  std::string transform = "none";
  std::string label;
  bool computed = false;
  // Set when the label map gave a label for the key; it feeds a counter in the summary.
  bool named_from_catalog = false;
};

// Name keys in another case: the suffix, its transform and the case's name.
struct CaseRule {
  std::string_view suffix;
  std::string_view transform;
  std::string_view case_name;
};
constexpr CaseRule kCaseRules[] = {
    {"_genitive", "fio_genitive", "родительный падеж"},
    {"_dative", "fio_dative", "дательный падеж"},
    {"_accusative", "fio_accusative", "винительный падеж"},
};

// The order of `keys` is the order of preference. The result points into `known`, so it is valid
// only while that set keeps the key; null means that none of the keys is there.
const std::string* first_known(const std::set<std::string>& known,
                               std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (auto it = known.find(key); it != known.end()) return &*it;
  }
  return nullptr;
}

std::string label_or_key(const std::string& key, const LabelMap& labels) {
  auto it = labels.find(key);
  return it == labels.end() ? key : it->second;
}

NewField computed(const std::string& source, std::string_view transform, std::string label) {
  return {"computed", source, std::string(transform), std::move(label), true, false};
}

NewField new_field(const std::string& key, const std::set<std::string>& known,
                   const LabelMap& labels) {
  for (const CaseRule& rule : kCaseRules) {
    if (!key.ends_with(rule.suffix)) continue;
    const std::string base = key.substr(0, key.size() - rule.suffix.size());
    // "director_genitive" less its 9-character suffix gives "director". Only when that base is
    // known can the field be computed from it; otherwise the key falls through to the plain set-up
    // below.
    if (known.count(base) != 0) {
      return computed(base, rule.transform,
                      label_or_key(base, labels) + " — " + std::string(rule.case_name));
    }
  }
  if (key == "sum_words") {
    // "sum" wins over "amount" when both are known. With neither, the key becomes a plain field.
    if (const std::string* source = first_known(known, {"sum", "amount"})) {
      return computed(*source, "sum_words", "Сумма прописью");
    }
  }
  if (key == "date_short" || key == "date_russian") {
    // The contract date is preferred when both dates are known.
    if (const std::string* source = first_known(known, {"contract_date", "doc_date"})) {
      return key == "date_short" ? computed(*source, "date_short", "Дата: 29.09.2026")
                                 : computed(*source, "date_russian", "Дата: «29» сентября 2026 г.");
    }
  }
  NewField field;
  field.type = addin_fields::field_type_hint(key).value_or("text");
  std::optional<std::string> catalogue_label = catalog_label_for(key, labels);
  field.named_from_catalog = catalogue_label.has_value();
  field.label = catalogue_label.value_or(key);
  // A picture field takes its label from the picture naming, even when the label map had one; the
  // catalogue flag set above stays as it was.
  if (field.type == "image") field.label = addin_fields::image_label(key);
  return field;
}

// A label that is blank or merely repeats the key counts as not set, so the scan may replace it;
// any other label is kept as the user's own.
bool has_own_label(const models::FieldInfo& field) {
  return !base::is_blank(field.label) && field.label != field.key;
}

}  // namespace

std::optional<std::string> catalog_label_for(std::string_view key, const LabelMap& labels) {
  // An exact entry wins, so a label given to "signer2" itself is used before one built from
  // "signer".
  if (auto it = labels.find(std::string(key)); it != labels.end()) return it->second;
  // Compiled on the first call and kept; the initialisation of a local static is thread-safe.
  static const std::unique_ptr<re2::RE2> numbered = [] {
    // The lazy first group leaves all trailing digits to the second: "signer12" splits into
    // "signer" and "12", not "signer1" and "2".
    auto re = base::compile_regex(R"(^(.*?)(\d+)$)");
    if (!re.ok()) std::abort();  // a constant expression
    return std::move(re).value();
  }();
  std::string base;
  std::string digits;
  if (re2::RE2::FullMatch(re2::StringPiece(key.data(), key.size()), *numbered, &base, &digits)) {
    if (auto it = labels.find(base); it != labels.end()) return it->second + " " + digits;
  }
  return std::nullopt;
}

// Number and party are chosen independently, each by its own order of preference. With
// "act_number" and "customer" known the rule is "№{{ act_number }}_{{ customer }}"; with only one
// of the two it holds that one alone.
std::string guess_pattern(const std::set<std::string>& known) {
  const std::string* number = first_known(known, {"contract_number", "act_number", "number", "doc_number"});
  const std::string* party = first_known(known, {"company", "customer", "client_name", "short_name"});
  if (number && party) return "№{{ " + *number + " }}_{{ " + *party + " }}";
  if (number) return "№{{ " + *number + " }}";
  if (party) return "{{ " + *party + " }}";
  return {};
}

base::Result<models::ScanSummary> scan_template(int64_t class_id,
                                                const std::optional<std::string>& path) {
  // Locals are destroyed in reverse order, so this must stay declared before the package to run
  // after it is freed.
  const base::ReleaseExcessFreedMemory release;  // once the template's package is freed
  auto db = catalogue::open_db_rw();
  if (!db) return base::Error(db.error());
  auto cls = catalogue::get_class(*db, class_id);
  if (!cls) return base::Error(cls.error());

  const std::string template_path = paths::normalize_user_path(
      path && !base::is_blank(*path) ? *path : cls->template_path);
  std::error_code ec;
  // The overload with an error code answers false when the path cannot be examined, where the
  // other one would throw.
  if (template_path.empty() || !std::filesystem::exists(template_path, ec)) {
    return base::Error("Укажите существующий файл .docx.");
  }
  // Runs outside the later transaction, so the new path stays stored even if a following step
  // fails, and a scan called without a path then uses this file.
  if (template_path != cls->template_path) {
    if (auto st = db->execute("UPDATE classes SET template_path = ?1 WHERE id = ?2",
                              {template_path, class_id});
        !st) {
      return base::Error(st.error());
    }
  }

  // Working files that a crashed scan or generation left beside the
  // template go first.
  docx::remove_stale_working_files(docx::link_target(template_path).parent_path());

  // One read of the template, checked whole: its controls are converted
  // and the converted package is scanned in memory. When any control was
  // converted, the new template is written beside the old one and takes its
  // place only once everything else has succeeded, so a scan that answers
  // an error leaves the template as it was.
  auto package = docx::read_template(template_path);
  if (!package) return base::Error(package.error().message);
  if (auto word = docx::check_word_document(*package); !word) return base::Error(word.error().message);
  auto converted = docx::convert_package_controls(*package);
  if (!converted) return base::Error(converted.error().message);
  // Stays empty when no control was converted; the file is then not touched at the end.
  std::optional<docx::PreparedTemplate> rewritten;
  if (!converted->empty()) {
    auto prepared = docx::prepare_template(*package, template_path);
    if (!prepared) return base::Error(prepared.error().message);
    rewritten.emplace(std::move(prepared).value());
  }
  // Scanned after the conversion, so the keys of converted controls are found as ordinary text
  // placeholders.
  auto scanned = docx::scan_package(*package);
  if (!scanned) return base::Error(scanned.error().message);
  std::set<std::string> found = std::move(scanned).value();
  // A blank placeholder names no field: it is skipped, not refused.
  found.erase("");
  if (found.empty()) return base::Error("Плейсхолдеры {{ … }} в шаблоне не найдены.");
  // These keys are already in `found`; the separate set tells which of them stand behind pictures.
  // A failed search counts as no pictures, as it does in the package scan.
  const std::set<std::string> pictures =
      image_placeholders::find_package_image_keys(*package).value_or(std::set<std::string>{});

  // Every field and label of the scan is stored in one transaction: a scan
  // that fails part-way leaves the class's fields as they were, and the
  // catalogue file is locked and synced once, not once per key.
  models::ScanSummary summary;
  auto stored = catalogue::in_transaction(*db, [&]() -> base::Status {
    auto fields = catalogue::list_fields_db(*db, class_id);
    if (!fields) return base::Error(fields.error());
    std::set<std::string> existing;
    // Includes the class's existing fields, so a computed field or the guessed rule can draw on a
    // key that the template itself does not use.
    std::set<std::string> known = found;
    LabelMap labels = addin_fields::label_map();
    for (const models::FieldInfo& field : *fields) {
      existing.insert(field.key);
      known.insert(field.key);
      if (has_own_label(field)) labels[field.key] = field.label;
    }

    // A fresh catalogue map, because `labels` now also holds the user's own labels. If the user
    // renamed "signer", an existing unnamed "signer2" is still named from the catalogue, whereas a
    // new "signer2" builds on the user's label.
    const LabelMap catalogue_labels = addin_fields::label_map();
    for (const models::FieldInfo& field : *fields) {
      std::optional<std::string> label = catalog_label_for(field.key, catalogue_labels);
      // The last test skips a write when the catalogue label equals the stored one, so a repeated
      // scan does not count it again.
      if (!label || has_own_label(field) || field.label == *label) continue;
      if (auto st = db->execute("UPDATE fields SET label = ?1 WHERE id = ?2", {*label, field.id}); !st) {
        return base::Error(st.error());
      }
      labels[field.key] = *label;
      ++summary.updated_labels;
    }
    for (const models::FieldInfo& field : *fields) {
      // Only text and picture fields are taken over; a field of another type keeps it even when
      // its key stands behind a picture.
      if (pictures.count(field.key) == 0 || (field.field_type != "image" && field.field_type != "text")) {
        continue;
      }
      // `field` still holds the label read before the pass above, so a field without its own label
      // ends with the picture label, not the catalogue one.
      const std::string label = has_own_label(field) ? field.label : addin_fields::image_label(field.key);
      if (field.field_type == "image" && label == field.label) continue;
      if (auto st = db->execute("UPDATE fields SET field_type = 'image', label = ?1 WHERE id = ?2",
                                {label, field.id});
          !st) {
        return base::Error(st.error());
      }
      labels[field.key] = label;
    }

    // The set is sorted and a prefix sorts before its longer forms, so "signer2" is added before
    // "signer2_genitive". The base's label is then already in `labels` when the computed label is
    // built from it.
    for (const std::string& key : found) {
      if (existing.count(key) != 0) continue;
      const NewField field = new_field(key, known, labels);
      auto added = catalogue::add_field_db(*db, class_id, key, field.label, field.type, "", false,
                                           field.source, field.transform, "", "[]");
      if (!added) return base::Error(added.error());
      labels[key] = field.label;
      ++summary.added;
      if (field.computed) ++summary.auto_configured;
      if (field.named_from_catalog) ++summary.named_from_catalog;
    }

    summary.pattern = cls->filename_pattern;
    // Only a blank rule is filled in; a rule the class already has is left alone.
    if (base::is_blank(cls->filename_pattern)) {
      if (std::string guess = guess_pattern(known); !guess.empty()) {
        if (auto st = db->execute("UPDATE classes SET filename_pattern = ?1 WHERE id = ?2",
                                  {guess, class_id});
            !st) {
          return base::Error(st.error());
        }
        summary.pattern = guess;
      }
    }
    return {};
  });
  if (!stored) return base::Error(stored.error());
  // The file is replaced only after the transaction has succeeded, because a database rollback
  // could not bring the old template back.
  if (rewritten) {
    if (auto st = rewritten->commit(); !st) return base::Error(st.error().message);
  }
  summary.found = found.size();
  // Keys that already had a field. With 3 found and 2 added this is 1; the comparison keeps the
  // unsigned subtraction from wrapping.
  summary.skipped = found.size() > summary.added ? found.size() - summary.added : 0;
  summary.image_count = pictures.size();
  summary.names.assign(found.begin(), found.end());
  return summary;
}

}  // namespace scan
