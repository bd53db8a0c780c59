// Measures building a word graph file: 1,000,000 word-table keys by default,
// 20,000 with --quick. The keys are shaped like a dictionary's word forms:
// random Cyrillic stems, each declined by one of 400 made-up paradigms of 6
// to 30 endings, with the paradigm and form as the record. With --random the
// keys are random words of 3 to 14 letters instead, the case where nothing
// can be shared. Prints the build time, the unit count and the file size,
// and checks a sample of keys in the decoded graph.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "morphology/dictionary/dawg_builder.h"
#include "morphology/dictionary/dawg_record_dawg.h"

int main(int argc, char** argv) {
  using morph::dawg::WordRecord;
  std::size_t keys = 1000000;
  bool random_words = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      keys = 20000;
    } else if (std::strcmp(argv[i], "--random") == 0) {
      random_words = true;
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--random]\n", argv[0]);
      return 2;
    }
  }

  std::mt19937 random(42);
  auto letters = [&random](int count) {
    std::string word;
    for (int k = 0; k < count; ++k) {
      base::append_utf8(word, static_cast<char32_t>(0x430 + random() % 32));  // а..я
    }
    return word;
  };
  const std::vector<std::string> endings = {"",    "а",   "у",   "ом",  "е",  "ы",   "ов",  "ам",  "ами", "ах",
                                            "ой",  "ую",  "ая",  "ое",  "ые", "ого", "ому", "ым",  "ых",  "ыми",
                                            "ешь", "ет",  "ем",  "ете", "ут", "ал",  "ала", "али", "ать", "и",
                                            "ей",  "ями", "ях",  "ю",   "я",  "ь",   "ью",  "ий",  "ия",  "ию"};
  std::vector<std::vector<std::string>> paradigms(400);
  for (auto& paradigm : paradigms) {
    const std::size_t forms = 6 + random() % 25;
    for (std::size_t f = 0; f < forms; ++f) paradigm.push_back(endings[random() % endings.size()]);
  }

  std::vector<std::pair<std::string, WordRecord>> entries;
  entries.reserve(keys);
  while (entries.size() < keys) {
    if (random_words) {
      entries.emplace_back(letters(3 + static_cast<int>(random() % 12)),
                           WordRecord{static_cast<std::uint16_t>(random() % 4000),
                                      static_cast<std::uint16_t>(random() % 250)});
      continue;
    }
    const std::string stem = letters(3 + static_cast<int>(random() % 7));
    const auto p = static_cast<std::uint16_t>(random() % paradigms.size());
    for (std::size_t f = 0; f < paradigms[p].size() && entries.size() < keys; ++f) {
      entries.emplace_back(stem + paradigms[p][f], WordRecord{p, static_cast<std::uint16_t>(f)});
    }
  }

  const auto start = std::chrono::steady_clock::now();
  auto bytes = morph::dawg::build_record_graph(entries);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!bytes.ok()) {
    std::fprintf(stderr, "build failed: %s\n", bytes.error().c_str());
    return 1;
  }
  auto dawg = morph::dawg::WordDawg::from_bytes(*bytes, "bench.dawg");
  if (!dawg.ok()) {
    std::fprintf(stderr, "decode failed: %s\n", dawg.error().to_string().c_str());
    return 1;
  }
  for (std::size_t n = 0; n < entries.size(); n += 997) {
    auto records = dawg->get(entries[n].first);
    bool found = false;
    if (records.ok()) {
      for (const WordRecord& r : *records) found |= r == entries[n].second;
    }
    if (!found) {
      std::fprintf(stderr, "key %zu lost\n", n);
      return 1;
    }
  }
  std::printf("graph build: %zu keys in %.2f s, %zu units, %zu bytes\n", keys, seconds,
              dawg->storage().units().size(), bytes->size());
  return 0;
}
