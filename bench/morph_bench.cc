/*
 * Measures the morphology code in three steps: building the analyser, declining sample names with
 * and without a word cache, and running very large values through the name transforms. Each timing
 * is printed beside a cheap baseline from the same run, a pass over the built-in data or plain
 * lower-casing, so that results can be compared as ratios. The analyser left by the last build is
 * used again for the warm figures and lends its dictionary to the cold one, so the build loop has
 * to come first.
 */
#include "bench/morph_bench.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/case_map.h"
#include "base/utf8.h"
#include "bench/measure.h"
#include "generation/values/name_declension.h"
#include "generation/values/transformers.h"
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
  // The prediction suffixes are optional, so their blocks are added only where the data has them.
  if (d.prediction_suffixes) {
    for (std::string_view block : *d.prediction_suffixes) total += block.size();
  }
  return total;
}

// Baseline: one pass over the built-in bytes (what any use of them costs).
double touch_data_ms() {
  const auto start = Clock::now();
  const morph::DictionaryData& d = morph::embedded_data();
  // The volatile total keeps the compiler from dropping the reading loop as useless. It is written
  // once per block, so the inner loop still works on an ordinary variable.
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
    // Adding up the lengths uses each result, so the calls can't be optimised away; a total of
    // zero means that `decline` gave nothing, and the rate is then 0. Otherwise 24 names in 0.5 ms
    // count as 48,000 names per second.
    std::size_t length = 0;
    for (const std::string& name : sample_names()) length += decline(name).size();
    const double ms = ms_since(start);
    if (length == 0) return 0;
    per_second.push_back(static_cast<double>(sample_names().size()) * 1000.0 / ms);
  }
  return median(per_second);
}

// A value of `bytes` bytes: one word of Cyrillic letters, or distinct
// short words (`word_letters` letters each, a different set per `seed`).
std::string hostile_value(std::size_t bytes, std::size_t word_letters, unsigned seed) {
  static const char32_t kLetters[] = U"абвгдежзиклмнопрстуфхцчшэюя";
  // One less than the array's length, to leave out the terminating zero.
  constexpr std::size_t kCount = sizeof(kLetters) / sizeof(kLetters[0]) - 1;
  std::string out;
  std::uint64_t n = seed * 1000003ull;
  while (out.size() < bytes) {
    if (word_letters == 0) {
      out += "ж";
      continue;
    }
    // Each word spells a counter in base 27, lowest digit first: 28 gives "ббааа" with five
    // letters. A 1 MiB value takes 95,326 such words of 11 bytes, far fewer than the 27^5
    // possible, so none repeats within it. Seeds start 1,000,003 apart, so neighbouring ones share
    // no words. The last word is finished, so the result can run slightly past `bytes`.
    std::uint64_t k = n++;
    for (std::size_t i = 0; i < word_letters; ++i, k /= kCount) {
      base::append_utf8(out, kLetters[k % kCount]);
    }
    out += ' ';
  }
  return out;
}

// The three name transforms over `value`, in milliseconds.
double name_transforms_ms(const std::string& value) {
  const auto start = Clock::now();
  std::size_t length = 0;
  for (const char* name : {"fio_genitive", "fio_dative", "fio_accusative"}) {
    length += transformers::apply_transform(name, value).size();
  }
  const double ms = ms_since(start);
  // A negative time marks that all three transforms returned empty text.
  return length == 0 ? -1 : ms;
}

// Hostile values through the name transforms: a 1 MB word, 1 MB of short
// words, and the resident memory that 100 distinct such values add.
void hostile_cases(bool quick) {
  constexpr std::size_t kMiB = 1 << 20;
  const int runs = quick ? 1 : 5;
  struct Case {
    const char* label;
    std::size_t letters;
  };
  for (const Case& c : {Case{"1 MB one word", 0}, Case{"1 MB of short words", 5}}) {
    std::vector<double> ms, baseline;
    for (int r = 0; r < runs; ++r) {
      // The seed changes with each run, so the short-word case gets new words and can't profit
      // from those of the run before. The one-word case is the same text each time.
      const std::string value = hostile_value(kMiB, c.letters, r + 1);
      const auto start = Clock::now();
      volatile std::size_t sink = 0;
      // Lower-cases three times because the measured side applies three transforms.
      for (int t = 0; t < 3; ++t) sink = sink + base::to_lower(value).size();
      baseline.push_back(ms_since(start));
      ms.push_back(name_transforms_ms(value));
    }
    const double m = median(ms), b = median(baseline);
    std::printf("morph hostile value    %-20s three name transforms median %8.1f ms  (%.1f x lower-casing it)\n",
                c.label, m, b > 0 ? m / b : 0.0);
  }
  const int calls = quick ? 10 : 100;
  const std::uint64_t before = current_memory_kib();
  for (int i = 0; i < calls; ++i) {
    // The results are thrown away, so growth in resident memory comes from what the process keeps
    // after the calls. The seeds start at 100, apart from those of the timed runs.
    transformers::apply_transform("fio_genitive", hostile_value(kMiB, 5, 100 + i));
  }
  const std::uint64_t after = current_memory_kib();
  std::printf("morph hostile value    %d distinct 1 MB values: resident memory %+.1f MiB\n", calls,
              (static_cast<double>(after) - static_cast<double>(before)) / 1024);
}

}  // namespace

base::Status morph_cases(bool quick) {
  const int runs = quick ? 2 : 7;
  std::vector<double> build_ms, baseline_ms;
  std::uint64_t peak_kib = 0, held_bytes = 0;
  std::unique_ptr<morph::MorphAnalyzer> analyzer;
  for (int r = 0; r < runs; ++r) {
    // The order matters: the pass over the data brings those blocks into memory before the build
    // is timed, and the old analyser is freed before the peak is reset, so that neither counts as
    // a cost of the new one.
    baseline_ms.push_back(touch_data_ms());
    analyzer.reset();
    reset_peak_memory();
    const std::uint64_t before = peak_memory_kib(), heap_before = heap_in_use_bytes();
    const auto start = Clock::now();
    analyzer = morph::MorphAnalyzer::default_analyzer();
    build_ms.push_back(ms_since(start));
    const std::uint64_t peak = peak_memory_kib(), heap_after = heap_in_use_bytes();
    // Keeps the largest growth over all runs, and the comparison comes first because the figures
    // are unsigned.
    if (peak > before && peak - before > peak_kib) peak_kib = peak - before;
    if (heap_after > heap_before) held_bytes = heap_after - heap_before;
  }
  const double build = median(build_ms), baseline = median(baseline_ms);
  std::printf("morph build analyser   %2d runs  median %8.1f ms  (%.1f x one pass over the data)  "
              "analyser holds %.1f MiB  peak memory +%.1f MiB  built-in data %.1f MiB\n",
              runs, build, baseline > 0 ? build / baseline : 0.0, static_cast<double>(held_bytes) / (1024 * 1024),
              static_cast<double>(peak_kib) / 1024, static_cast<double>(data_bytes()) / (1024 * 1024));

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
  // The first round may still have to fill the cache; the median over the rounds keeps that one
  // slow round from setting the figure.
  const double warm_rate = names_per_second(
      rounds, [&](const std::string& name) { return transformers::decline_fio(analyzer.get(), name, "gent"); });
  std::printf("morph decline names    cold cache %9.0f names/s   warm cache %9.0f names/s   "
              "(baseline: lower-casing %.0f names/s; warm is %.3f of it)\n",
              cold_rate, warm_rate, lower, lower > 0 ? warm_rate / lower : 0.0);
  // Read before the large values run, so that the counts describe the rounds over the sample
  // names.
  const morph::CacheInfo info = analyzer->cache_info();
  std::printf("morph cache            %zu of %zu entries, %llu hits, %llu misses\n", info.size, info.capacity,
              static_cast<unsigned long long>(info.hits), static_cast<unsigned long long>(info.misses));
  hostile_cases(quick);
  return base::Status();
}

}  // namespace bench
