/*
 * Builds two catalogue classes, one over a sample template and one over a Word-like document, and
 * times three ways of filling each template: the whole generate_document command, the package
 * steps called directly, and render_docx alone. road_case sets up the data folder, templates,
 * classes and dispatcher in that order, then hands each class to measure_road. The context
 * returned by the command's warm-up call feeds the two direct ways, so they fill in what the
 * command itself computed. The first failure ends the run and travels up as an error text.
 */
#include "bench/road_bench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/measure.h"
#include "bench/scratch_data.h"
#include "bench/word_like_template.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/fields.h"
#include "generation/docx/content_controls.h"
#include "generation/docx/package_file.h"
#include "generation/docx/render_docx.h"
#include "generation/images/image_placeholders.h"
#include "generation/docx/sample_template.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/generation_commands.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// One computed field: source is the key of the entered field it is derived from, so sum_words
// reads sum and applies the transform named here.
struct Computed {
  const char* key;
  const char* source;
  const char* transform;
};

// These keys drive both the fields that make_class adds and the values that entered_values
// supplies, so a key added here reaches both.
constexpr const char* kEntered[] = {"contract_number", "contract_date", "company", "director_title",
                                    "inn", "kpp", "ogrn", "legal_address", "bank", "account",
                                    "corr_account", "bik", "director", "sum"};
// Each source has to be a key in kEntered, otherwise the transform has no entered value to work
// on.
constexpr Computed kComputed[] = {{"date_russian", "contract_date", "date_russian"},
                                  {"director_genitive", "director", "fio_genitive"},
                                  {"sum_words", "sum", "sum_words"}};

// Gives every entered key a filler text, so inn becomes "значение inn", then overwrites the three
// keys that feed the transforms with a real date, a full name and an amount, which filler text
// could not stand in for.
commands::Json entered_values() {
  commands::Json values = commands::Json::object();
  for (const char* key : kEntered) values[key] = std::string("значение ") + key;
  values["contract_date"] = "17.12.2026";
  values["director"] = "Петрова Анна Сергеевна";
  values["sum"] = "1 200,50";
  return values;
}

// Creates the class first because the template path and all the fields are attached by its id. Any
// refused step returns its error and leaves the class as far as it got; the scratch folder is
// discarded anyway.
base::Result<int64_t> make_class(const fs::path& template_path) {
  auto id = catalogue::create_class("Договор");
  if (!id) return id;
  if (auto st = catalogue::update_class(*id, "Договор", "", template_path.string(),
                                        "Договор {{ contract_number }}", true);
      !st) {
    return base::Error(st.error());
  }
  for (const char* key : kEntered) {
    if (auto f = catalogue::add_field(*id, key, key, "text", std::nullopt, true); !f) {
      return base::Error(f.error());
    }
  }
  // Added after the entered fields, so each source already exists when a computed field names it.
  for (const Computed& c : kComputed) {
    if (auto f = catalogue::add_field(*id, c.key, c.key, "computed", std::nullopt, false,
                                      std::string(c.source), std::string(c.transform));
        !f) {
      return base::Error(f.error());
    }
  }
  return id;
}

// Fractional milliseconds, so a pass shorter than one millisecond does not round down to zero.
double elapsed_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A class over the Word-like document: one text field per placeholder.
base::Result<int64_t> make_word_like_class(const fs::path& template_path) {
  auto id = catalogue::create_class("Договор Word");
  if (!id) return id;
  if (auto st = catalogue::update_class(*id, "Договор Word", "", template_path.string(), "Договор", true); !st) {
    return base::Error(st.error());
  }
  // Only the keys matter here; road_case sends the values of the same list as the command's
  // arguments.
  for (const auto& [key, value] : word_like_values()) {
    if (auto f = catalogue::add_field(*id, key, key, "text", std::nullopt, false); !f) return base::Error(f.error());
  }
  return id;
}

// generate_document `runs` times against render_docx of the same template
// with the same context, alternating so both see the same machine.
// The road's steps on the package: read once, controls converted, pictures
// placed, placeholders filled, written once.
base::Status package_pass(const fs::path& template_path, const fs::path& output,
                          const std::vector<models::FieldInfo>& fields, const docx::ValueMap& context) {
  auto package = docx::read_package(template_path);
  if (!package) return base::Error(package.error().display());
  if (auto converted = docx::convert_package_controls(*package); !converted) {
    return base::Error(converted.error().display());
  }
  auto pictures = image_placeholders::place_pictures(*package, fields, context);
  if (!pictures) return base::Error(pictures.error());
  auto filled = docx::fill_package(*package, context);
  if (!filled) return base::Error(filled.error().display());
  if (auto st = docx::write_package(*package, output, "Не удалось создать: "); !st) {
    return base::Error(st.error().display());
  }
  return {};
}

// Runs the three ways in turn within each round and prints one line of medians. args must hold
// classId, whose fields are read once up front and are not part of the package pass's time. Every
// document written is removed again, so later rounds do not meet files left by earlier ones.
base::Status measure_road(const char* label, commands::Dispatcher& dispatcher, const commands::Json& args,
                          const fs::path& template_path, const fs::path& out, int runs) {
  auto fields = catalogue::list_fields(args["classId"].get<int64_t>());
  if (!fields) return base::Error(fields.error());
  // One warm-up call builds the morphology analyser, which a running
  // application keeps for its whole life.
  auto warm = dispatcher.call("generate_document", args);
  if (!warm) return base::Error(warm.error());
  fs::remove((*warm)["output"].get<std::string>());
  // The direct ways start from this finished context, so their times leave out the work of
  // computing it.
  docx::ValueMap context = (*warm)["computed"].get<docx::ValueMap>();

  // Reset after the warm-up, so the peak read after the loop covers the timed rounds. It spans all
  // three ways together, not the command alone.
  reset_peak_memory();
  std::vector<double> road;
  std::vector<double> pass;
  std::vector<double> bare;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto result = dispatcher.call("generate_document", args);
    // The clock is read before the result is checked and the file deleted, so neither counts
    // towards the time.
    road.push_back(elapsed_ms(start));
    if (!result) return base::Error(result.error());
    fs::remove((*result)["output"].get<std::string>());

    // The package pass alone: what the road does to the template once the
    // class, the context and the file name are known.
    const fs::path passed = out / "pass.docx";
    // The same start is set anew before each way, which keeps the removal of the previous document
    // out of the next figure.
    start = std::chrono::steady_clock::now();
    if (auto st = package_pass(template_path, passed, *fields, context); !st) return st;
    pass.push_back(elapsed_ms(start));
    fs::remove(passed);

    const fs::path filled = out / "bare.docx";
    start = std::chrono::steady_clock::now();
    auto filled_result = docx::render_docx(template_path, filled, context);
    bare.push_back(elapsed_ms(start));
    if (!filled_result) return base::Error(filled_result.error().display());
    fs::remove(filled);
  }
  const uint64_t peak = peak_memory_kib();
  const double road_ms = median(road);
  const double bare_ms = median(bare);
  // Both ratios divide by the bare filling. With medians of 6 ms for the road and 4 ms for the
  // bare filling, the line shows 166.7 docs/s and a ratio of 1.50.
  std::printf("road generate_document (%-9s) %4d runs  median %8.3f ms/doc  %8.1f docs/s  "
              "bare filling %8.3f ms  ratio to bare filling %.2f  (package pass %8.3f ms, ratio %.2f)  "
              "peak memory %7.1f MiB\n",
              label, runs, road_ms, 1000.0 / road_ms, bare_ms, road_ms / bare_ms, median(pass),
              median(pass) / bare_ms, static_cast<double>(peak) / 1024);
  return {};
}

}  // namespace

// Either template failing to be written or registered stops the benchmark before anything is
// timed.
base::Status road_case(bool quick) {
  const int runs = quick ? 3 : 300;
  // Must come before the first catalogue call, since it points APPDATA at the scratch folder.
  // Being declared first among the objects here, it is also destroyed last, after the dispatcher.
  ScratchData data("road");
  const fs::path sample = data.root() / "sample.docx";
  if (auto st = demo::create_sample_template(sample); !st) return st;
  auto class_id = make_class(sample);
  if (!class_id) return base::Error(class_id.error());
  const fs::path word_like = data.root() / "word_like.docx";
  if (auto st = write_word_like_template(word_like); !st) return st;
  auto word_like_id = make_word_like_class(word_like);
  if (!word_like_id) return base::Error(word_like_id.error());
  commands::Dispatcher dispatcher;
  commands::add_generation_commands(dispatcher);
  // The command and both direct ways write here, apart from the templates in the root.
  const fs::path out = data.root() / "out";
  fs::create_directories(out);

  const commands::Json sample_args = {
      {"classId", *class_id}, {"values", entered_values()}, {"outputDir", out.string()}};
  if (auto st = measure_road("sample", dispatcher, sample_args, sample, out, runs); !st) return st;
  // Every field of the Word-like class gets its value from the list that defined it, so no
  // placeholder key is left without one.
  commands::Json word_like_entered = commands::Json::object();
  for (const auto& [key, value] : word_like_values()) word_like_entered[key] = value;
  const commands::Json word_like_args = {
      {"classId", *word_like_id}, {"values", word_like_entered}, {"outputDir", out.string()}};
  return measure_road("Word-like", dispatcher, word_like_args, word_like, out, runs);
}

}  // namespace bench
