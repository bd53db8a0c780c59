#include "generation/commands/generate_document.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/keep_freed_memory.h"
#include "base/system_error_text.h"
#include "base/trim.h"
#include "base/unnamed_file.h"
#include "base/utf8.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/fields.h"
#include "core/catalogue/transaction.h"
#include "core/paths.h"
#include "generation/docx/content_controls.h"
#include "generation/docx/package_file.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/temp_package.h"
#include "generation/docx/word_document.h"
#include "generation/filename/build_filename.h"
#include "generation/images/image_placeholders.h"
#include "generation/values/value_checks.h"
#include "zip/package.h"
#include "zip/read_file.h"

namespace generation {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".docx";
// How often a fresh suffix is drawn when the chosen name keeps being taken.
constexpr int kNameAttempts = 100;

struct ClassAndFields {
  models::ClassInfo info;
  std::vector<models::FieldInfo> fields;
};

// The class and its fields, read in one transaction: both come from the
// same state of the catalogue, and the file is locked and checked once.
base::Result<ClassAndFields> read_class(int64_t class_id) {
  auto db = catalogue::open_db();
  if (!db) return base::Error(db.error());
  ClassAndFields out;
  auto read = catalogue::in_transaction(*db, [&]() -> base::Status {
    auto info = catalogue::get_class(*db, class_id);
    if (!info) return base::Error(info.error());
    auto fields = catalogue::list_fields_db(*db, class_id);
    if (!fields) return base::Error(fields.error());
    out = ClassAndFields{std::move(info).value(), std::move(fields).value()};
    return {};
  });
  if (!read) return base::Error(read.error());
  return out;
}

// "Заполните обязательные поля: …." naming, in field order, each required
// field whose value is missing or blank, or "" when there is none.
std::string missing_required(const std::vector<models::FieldInfo>& fields,
                             const context::ValueMap& context) {
  std::string names;
  for (const models::FieldInfo& field : fields) {
    if (!field.required) continue;
    auto it = context.find(field.key);
    if (it != context.end() && !base::is_blank(it->second)) continue;
    if (!names.empty()) names += ", ";
    names += base::is_blank(field.label) ? field.key : field.label;
  }
  return names.empty() ? names : "Заполните обязательные поля: " + names + ".";
}

// The template read once into memory and checked: a Word document or
// template whose XML parts are all well-formed; a Word template is made a
// document. Only a regular file is read, so a pipe or a device never blocks
// the generation.
base::Result<zip::Package> read_template(const fs::path& path) {
  auto bytes = zip::read_archive(path);
  if (!bytes) return base::Error("Не удалось скопировать шаблон: " + bytes.error());
  auto package = docx::open_template(std::move(bytes).value());
  if (!package) return base::Error(package.error().message);
  if (auto word = docx::check_word_document(*package); !word) return base::Error(word.error().message);
  if (auto made = docx::make_document(*package); !made) return base::Error(made.error().message);
  return std::move(package).value();
}

}  // namespace

base::Result<models::GenerateResult> generate_document(int64_t class_id,
                                                       const context::ValueMap& values,
                                                       std::string_view output_dir) {
  const base::ReleaseExcessFreedMemory release;  // once the template's package is freed
  auto loaded = read_class(class_id);
  if (!loaded) return base::Error(loaded.error());
  const ClassAndFields& cls = *loaded;

  const fs::path template_path = paths::normalize_user_path(cls.info.template_path);
  std::error_code ec;
  if (template_path.empty() || !fs::exists(template_path, ec)) return base::Error(kTemplateMissing);

  auto context = context::build_context(cls.fields, values);
  if (!context) return base::Error(context.error());
  if (std::string missing = missing_required(cls.fields, *context); !missing.empty()) {
    return base::Error(missing);
  }

  // The template is read and checked before anything is written: a file
  // that cannot give a document leaves no folder and no file behind.
  auto package = read_template(template_path);
  if (!package) return base::Error(package.error());

  const fs::path folder = base::is_blank(output_dir)
                              ? paths::documents_dir()
                              : fs::path(paths::normalize_user_path(output_dir));
  fs::create_directories(folder, ec);
  if (ec) {
    return base::Error("Не удалось создать папку " + folder.string() + ": " +
                       base::system_error_text(ec));
  }
  docx::remove_stale_working_files(folder);

  filename::OutputName name = filename::choose_filename(
      cls.info.name, cls.info.filename_pattern, *context, cls.info.add_token, folder, kExtension);

  // One pass over the package: read once, converted, given its pictures
  // and filled in memory, written once under a working name.
  if (auto converted = docx::convert_package_controls(*package); !converted) {
    return base::Error(converted.error().message);
  }
  std::vector<std::string> warnings;
  auto pictures = image_placeholders::place_pictures(*package, cls.fields, *context);
  if (pictures) {
    warnings = std::move(pictures->warnings);
  } else {
    warnings.push_back("Не удалось обработать фотографии: " + pictures.error());
  }
  auto filled = docx::fill_package(*package, *context);
  if (!filled) return base::Error(filled.error().message);
  warnings.insert(warnings.end(), filled->begin(), filled->end());
  for (value_checks::ValueProblem& problem : value_checks::check_values(cls.fields, *context)) {
    warnings.push_back(std::move(problem.warning));
  }
  std::sort(warnings.begin(), warnings.end());
  warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());

  // The document is written without a name (or under a working name where
  // the file system cannot) and put under its own once complete and on
  // disk, without replacing anything there: a name taken since it was
  // chosen gets a fresh suffix.
  fs::path output = folder / name.name;
  const std::string create_lead_in = "Не удалось создать " + output.string() + ": ";
  auto file = base::UnnamedFile::create(output, docx::working_file_path(folder, docx::kWorkPrefix));
  if (!file) return base::Error(create_lead_in + base::system_error_text(file.error()));
  if (auto written = docx::write_package(*package, file->fd(), create_lead_in); !written) {
    return base::Error(written.error().message);
  }
  for (int attempt = 0;; ++attempt) {
    auto placed = file->commit_new(output);
    if (!placed) return base::Error("Не удалось создать " + output.string() + ": " + base::system_error_text(placed.error()));
    if (*placed) break;
    if (attempt == kNameAttempts) {
      return base::Error("Не удалось создать " + output.string() + ": " + base::system_error_text(EEXIST));
    }
    name.name = filename::with_suffix(name.base, kExtension);
    output = folder / name.name;
  }

  models::GenerateResult result;
  result.output = base::valid_utf8(output.string());
  result.filename = name.name;
  result.computed = std::move(context).value();
  result.warnings = std::move(warnings);
  return result;
}

base::Result<std::string> preview_filename(int64_t class_id, const context::ValueMap& values) {
  auto loaded = read_class(class_id);
  if (!loaded) return base::Error(loaded.error());
  auto context = context::build_context(loaded->fields, values);
  return filename::build_filename(loaded->info.name, loaded->info.filename_pattern,
                                  context ? *context : values, loaded->info.add_token,
                                  std::nullopt, kExtension);
}

}  // namespace generation
