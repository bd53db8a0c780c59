/*
 * Registers the page commands that work on the catalogue. Each handler that takes arguments reads
 * them through Args by their page names, checks once that the reads succeeded, and then calls the
 * catalogue function of the same name. Results go back as JSON or as the catalogue's own error
 * text, mostly through to_answer. The handlers hold no state, so the order in which they are
 * registered here does not matter.
 */
#include "shell/commands/catalogue_commands.h"

#include "shell/commands/answer.h"
#include "shell/commands/dispatcher.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/connection.h"
#include "core/catalogue/damaged_catalogue.h"
#include "core/catalogue/fields.h"

namespace commands {

void add_catalogue_commands(Dispatcher& d) {
  d.add("initialize_db", [](Args&) { return to_answer(catalogue::initialize_db()); });
  // The result type is spelled out because the two returns, base::Error and Json, differ and a
  // lambda cannot deduce a common type from them.
  d.add("set_aside_damaged_db", [](Args&) -> base::Result<Json> {
    auto kept = catalogue::set_aside_damaged_db();
    if (!kept.ok()) return base::Error(kept.error());
    return Json(kept->string());
  });
  d.add("list_classes", [](Args&) { return to_answer(catalogue::list_classes()); });
  d.add("create_class", [](Args& a) -> base::Result<Json> {
    std::string name = a.text("name");
    // A failed read does not stop the handler, it only marks the Args. Dispatcher::handle checks
    // the mark again afterwards, but by then the catalogue would already have been called with an
    // unusable name, so the return must come first.
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::create_class(name));
  });
  d.add("update_class", [](Args& a) -> base::Result<Json> {
    // The order of the reads decides which refusal the page sees when several arguments are bad:
    // the first failing one is reported.
    int64_t id = a.i64("id");
    std::string name = a.text("name");
    std::string description = a.text("description");
    std::string template_path = a.text("templatePath");
    std::string filename_pattern = a.text("filenamePattern");
    bool add_token = a.boolean("addToken");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::update_class(id, name, description, template_path,
                                             filename_pattern, add_token));
  });
  d.add("delete_class", [](Args& a) -> base::Result<Json> {
    int64_t id = a.i64("id");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::delete_class(id));
  });
  d.add("list_fields", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::list_fields(class_id));
  });
  d.add("add_field", [](Args& a) -> base::Result<Json> {
    int64_t class_id = a.i64("classId");
    std::string key = a.text("key");
    std::string label = a.text("label");
    std::string field_type = a.text("fieldType");
    // From here on a missing or null argument counts as absent and the catalogue picks the
    // default, while a value of the wrong kind is still refused.
    auto default_value = a.optional_text("defaultValue");
    auto required = a.optional_boolean("required");
    auto source_key = a.optional_text("sourceKey");
    auto transform = a.optional_text("transform");
    auto formula = a.optional_text("formula");
    auto options = a.optional_texts("options");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::add_field(class_id, key, label, field_type, default_value,
                                          required, source_key, transform, formula, options));
  });
  d.add("update_field", [](Args& a) -> base::Result<Json> {
    int64_t id = a.i64("id");
    std::string key = a.text("key");
    std::string label = a.text("label");
    std::string field_type = a.text("fieldType");
    auto default_value = a.optional_text("defaultValue");
    // Unlike in add_field, only defaultValue may be left out here; a null `required` or a missing
    // `formula` refuses the whole update.
    bool required = a.boolean("required");
    std::string formula = a.text("formula");
    std::vector<std::string> options = a.texts("options");
    std::string source_key = a.text("sourceKey");
    std::string transform = a.text("transform");
    if (!a.ok()) return base::Error(a.refusal());
    // formula and options come before source_key and transform here, the reverse of add_field.
    // Several neighbours share a type, so a swapped pair would still compile.
    return to_answer(catalogue::update_field(id, key, label, field_type, default_value, required,
                                             formula, options, source_key, transform));
  });
  d.add("delete_field", [](Args& a) -> base::Result<Json> {
    int64_t id = a.i64("id");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::delete_field(id));
  });
  d.add("reorder_fields", [](Args& a) -> base::Result<Json> {
    // The position in the list is the new order: ids [2, 1] put field 2 before field 1.
    std::vector<int64_t> ids = a.i64s("ids");
    if (!a.ok()) return base::Error(a.refusal());
    return to_answer(catalogue::reorder_fields(ids));
  });
}

}  // namespace commands
