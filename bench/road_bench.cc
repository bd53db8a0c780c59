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
#include "core/catalogue/classes.h"
#include "core/catalogue/fields.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/sample_template.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/generation_commands.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A scratch data folder for the catalogue, removed afterwards with APPDATA
// put back.
class ScratchData {
 public:
  ScratchData() : root_(fs::temp_directory_path() / ("blanko-bench-road-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    if (const char* old = std::getenv("APPDATA")) saved_ = old;
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  ~ScratchData() {
    if (saved_) {
      ::setenv("APPDATA", saved_->c_str(), 1);
    } else {
      ::unsetenv("APPDATA");
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
  std::optional<std::string> saved_;
};

struct Computed {
  const char* key;
  const char* source;
  const char* transform;
};

constexpr const char* kEntered[] = {"contract_number", "contract_date", "company", "director_title",
                                    "inn", "kpp", "ogrn", "legal_address", "bank", "account",
                                    "corr_account", "bik", "director", "sum"};
constexpr Computed kComputed[] = {{"date_russian", "contract_date", "date_russian"},
                                  {"director_genitive", "director", "fio_genitive"},
                                  {"sum_words", "sum", "sum_words"}};

commands::Json entered_values() {
  commands::Json values = commands::Json::object();
  for (const char* key : kEntered) values[key] = std::string("значение ") + key;
  values["contract_date"] = "17.12.2026";
  values["director"] = "Петрова Анна Сергеевна";
  values["sum"] = "1 200,50";
  return values;
}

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
  for (const Computed& c : kComputed) {
    if (auto f = catalogue::add_field(*id, c.key, c.key, "computed", std::nullopt, false,
                                      std::string(c.source), std::string(c.transform));
        !f) {
      return base::Error(f.error());
    }
  }
  return id;
}

double elapsed_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

base::Status road_case(bool quick) {
  const int runs = quick ? 3 : 300;
  ScratchData data;
  const fs::path sample = data.root() / "sample.docx";
  if (auto st = demo::create_sample_template(sample); !st) return st;
  auto class_id = make_class(sample);
  if (!class_id) return base::Error(class_id.error());
  commands::Dispatcher dispatcher;
  commands::add_generation_commands(dispatcher);
  const fs::path out = data.root() / "out";
  const commands::Json args = {
      {"classId", *class_id}, {"values", entered_values()}, {"outputDir", out.string()}};

  // One warm-up call builds the morphology analyser, which a running
  // application keeps for its whole life.
  auto warm = dispatcher.call("generate_document", args);
  if (!warm) return base::Error(warm.error());
  docx::ValueMap context = (*warm)["computed"].get<docx::ValueMap>();

  reset_peak_memory();
  std::vector<double> road;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto result = dispatcher.call("generate_document", args);
    road.push_back(elapsed_ms(start));
    if (!result) return base::Error(result.error());
    fs::remove((*result)["output"].get<std::string>());
  }
  const uint64_t peak = peak_memory_kib();

  std::vector<double> bare;
  for (int i = 0; i < runs; ++i) {
    const fs::path filled = out / "bare.docx";
    const auto start = std::chrono::steady_clock::now();
    auto result = docx::render_docx(sample, filled, context);
    bare.push_back(elapsed_ms(start));
    if (!result) return base::Error(result.error().display());
    fs::remove(filled);
  }
  const double road_ms = median(road);
  const double bare_ms = median(bare);
  std::printf("road generate_document (sample)  %4d runs  median %8.3f ms/doc  %8.1f docs/s  "
              "peak memory %7.1f MiB  ratio to bare filling %.2f\n",
              runs, road_ms, 1000.0 / road_ms, static_cast<double>(peak) / 1024, road_ms / bare_ms);
  return {};
}

}  // namespace bench
