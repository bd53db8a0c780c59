/*
 * Registers on a dispatcher the handlers that pass page requests on to document generation. A
 * handler that takes arguments reads them all from Args first, then tests a.ok() once, and answers
 * with a.refusal() before any generator call if an argument was refused. After that the
 * generator's result becomes the JSON answer, or its error text becomes the error. The handlers
 * capture nothing, so they keep no state between calls.
 */
#include "shell/commands/generation_commands.h"

#include "generation/commands/generate_document.h"
#include "generation/docx/sample_template.h"
#include "generation/images/image_keys.h"
#include "generation/scan/scan_template.h"
#include "generation/values/context.h"
#include "generation/values/transformers.h"
#include "generation/values/value_checks.h"
#include "shell/commands/answer.h"
#include "shell/commands/dispatcher.h"

namespace commands {

void add_generation_commands(Dispatcher& d) {
  // The context of the fields exactly as the page sent them, so unsaved
  // edits of a formula or transform take effect.
  d.add("compute_context", [](Args& a) -> base::Result<Json> {
    std::vector<models::FieldInfo> fields = a.fields("fields");
    ValueMap values = a.value_map("values");
    // The readers above return plain values and leave a failure in `a`, so the values must not be
    // used before this check.
    if (!a.ok()) return base::Error(a.refusal());
    auto context = context::build_context(fields, values);
    if (!context) return base::Error(context.error());
    return Json(*context);
  });
  // The entered values that generation would warn about, by field, for the
  // form to mark them as the user types.
  d.add("check_values", [](Args& a) -> base::Result<Json> {
    std::vector<models::FieldInfo> fields = a.fields("fields");
    ValueMap values = a.value_map("values");
    if (!a.ok()) return base::Error(a.refusal());
    // Starts as an array because a default Json is null: with no problems the page gets [] and can
    // loop over it.
    Json problems = Json::array();
    for (const value_checks::ValueProblem& p : value_checks::check_values(fields, values)) {
      // The nested braces make an object, {"key": ..., "note": ...}, since both inner pairs begin
      // with a string.
      problems.push_back({{"key", p.key}, {"note", p.note}});
    }
    return problems;
  });
  d.add("preview_filename", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    ValueMap values = a.value_map("values");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(generation::preview_filename(class_id, values));
  });
  d.add("generate_document", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    ValueMap values = a.value_map("values");
    std::string output_dir = a.text("outputDir");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(generation::generate_document(class_id, values, output_dir));
  });
  d.add("image_keys", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    if (!a.ok()) return base::Error(a.refusal());
    auto keys = image_placeholders::image_keys(class_id);
    if (!keys) return base::Error(keys.error());
    return Json(*keys);
  });
  d.add("list_transformers",
        [](Args&) -> base::Result<Json> { return Json(transformers::transformers()); });
  d.add("scan_template", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    // Leaving the path out is accepted and reaches the scan as an empty optional, while a path of
    // the wrong type is still refused below.
    std::optional<std::string> path = a.optional_text("path");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(scan::scan_template(class_id, path));
  });
  d.add("create_demo_template", [](Args& a) -> base::Result<Json> {
    std::optional<std::string> path = a.optional_text("path");
    if (!a.ok()) return base::Error(a.refusal());
    auto written = demo::create_demo_template(path);
    if (!written) return base::Error(written.error());
    return Json(*written);
  });
}

}  // namespace commands
