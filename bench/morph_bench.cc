#include "bench/morph_bench.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/case_map.h"
#include "bench/measure.h"
#include "generation/values/name_declension.h"
#include "morphology/analysis/morph_analyzer.h"
#include "morphology/data/embedded_data.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Full names of varied shapes: common and rare surnames, both genders,
// names the dictionary may lack.
const std::vector<std::string>& sample_names() {
  static const std::vector<std::string> names = {
      "Иванов Иван Иванович",        "Петрова Анна Сергеевна",      "Сидоров Пётр Алексеевич",
      "Кузнецова Мария Петровна",    "Смирнов Алексей Викторович",  "Попова Елена Дмитриевна",
      "Соколов Дмитрий Олегович",    "Лебедева Ольга Николаевна",   "Козлов Сергей Андреевич",
      "Новикова Татьяна Ивановна",   "Морозов Андрей Павлович",     "Волкова Наталья Юрьевна",
      "Шевчук Наталья Юрьевна",      "Бойко Павел Львович",         "Зубарев Глеб Романович",
      "Достоевский Фёдор Михайлович", "Толстая Софья Андреевна",     "Черных Илья Ильич",
      "Ковальчук Любовь Семёновна",  "Гарсия Хуан Карлосович",      "Пушкин Александр Сергеевич",
      "Ахматова Анна Андреевна",     "Лермонтов Михаил Юрьевич",    "Цветаева Марина Ивановна",
  };
  return names;
}

std::size_t data_bytes() {
  const morph::DictionaryData& d = morph::embedded_data();
  std::size_t total = d.meta.size() + d.grammemes.size() + d.gramtab.size() + d.suffixes.size() +
                      d.paradigms.size() + d.words.size() + morph::embedded_probability_graph().size() +
                      morph::embedded_probability_tags().size();
  if (d.prediction_suffixes) {
    for (std::string_view block : *d.prediction_suffixes) total += block.size();
  }
  return total;
}

// Baseline: one pass over the built-in bytes (what any use of them costs).
double touch_data_ms() {
  const auto start = Clock::now();
  const morph::DictionaryData& d = morph::embedded_data();
  volatile unsigned sum = 0;
  for (std::string_view block : {d.words, d.paradigms, morph::embedded_probability_graph()}) {
    unsigned s = 0;
    for (char c : block) s += static_cast<unsigned char>(c);
    sum = sum + s;
  }
  return ms_since(start);
}

// Names per second of `decline` over the sample, `rounds` times.
template <typename Decline>
double names_per_second(int rounds, Decline decline) {
  std::vector<double> per_second;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    std::size_t length = 0;
    for (const std::string& name : sample_names()) length += decline(name).size();
    const double ms = ms_since(start);
    if (length == 0) return 0;
    per_second.push_back(static_cast<double>(sample_names().size()) * 1000.0 / ms);
  }
  return median(per_second);
}

}  // namespace

base::Status morph_cases(bool quick) {
  const int runs = quick ? 2 : 7;
  std::vector<double> build_ms, baseline_ms;
  std::uint64_t peak_kib = 0;
  std::unique_ptr<morph::MorphAnalyzer> analyzer;
  for (int r = 0; r < runs; ++r) {
    baseline_ms.push_back(touch_data_ms());
    analyzer.reset();
    reset_peak_memory();
    const std::uint64_t before = peak_memory_kib();
    const auto start = Clock::now();
    analyzer = morph::MorphAnalyzer::default_analyzer();
    build_ms.push_back(ms_since(start));
    const std::uint64_t peak = peak_memory_kib();
    if (peak > before && peak - before > peak_kib) peak_kib = peak - before;
  }
  const double build = median(build_ms), baseline = median(baseline_ms);
  std::printf("morph build analyser   %2d runs  median %8.1f ms  (%.1f x one pass over the data)  "
              "peak memory +%.1f MiB  built-in data %.1f MiB\n",
              runs, build, baseline > 0 ? build / baseline : 0.0, static_cast<double>(peak_kib) / 1024,
              static_cast<double>(data_bytes()) / (1024 * 1024));

  // Cold: an analyser whose cache holds nothing, so every word is analysed.
  auto probabilities = morph::WordTagProbabilities::embedded();
  if (!probabilities.ok()) return base::Error(probabilities.error().to_string());
  const morph::MorphAnalyzer cold =
      morph::MorphAnalyzer::from_shared(std::make_shared<const morph::DictionaryAnalyzer>(analyzer->dictionary()), 0)
          .with_probabilities(std::make_shared<const morph::WordTagProbabilities>(std::move(probabilities).value()));
  const int rounds = quick ? 3 : 50;
  const double lower = names_per_second(rounds, [](const std::string& name) { return base::to_lower(name); });
  const double cold_rate =
      names_per_second(rounds, [&](const std::string& name) { return transformers::decline_fio(&cold, name, "gent"); });
  const double warm_rate = names_per_second(
      rounds, [&](const std::string& name) { return transformers::decline_fio(analyzer.get(), name, "gent"); });
  std::printf("morph decline names    cold cache %9.0f names/s   warm cache %9.0f names/s   "
              "(baseline: lower-casing %.0f names/s; warm is %.3f of it)\n",
              cold_rate, warm_rate, lower, lower > 0 ? warm_rate / lower : 0.0);
  const morph::CacheInfo info = analyzer->cache_info();
  std::printf("morph cache            %zu of %zu entries, %llu hits, %llu misses\n", info.size, info.capacity,
              static_cast<unsigned long long>(info.hits), static_cast<unsigned long long>(info.misses));
  return base::Status();
}

}  // namespace bench
