// ParseCache: the ranked parses of recently analysed words, keyed by the
// normalised word, first in, first out: when full, the oldest key is evicted;
// a hit does not move its key. Counts hits and misses (saturating).
//
// Capacity is fixed at construction; 0 caches nothing. Errors are never
// cached. Thread-safe: one lock guards the whole state.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_PARSE_CACHE_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_PARSE_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morphology/analysis/parse.h"

namespace morph {

struct CacheInfo {
  std::size_t capacity = 0;
  std::size_t size = 0;
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  bool operator==(const CacheInfo&) const = default;
};

class ParseCache {
 public:
  explicit ParseCache(std::size_t capacity) : capacity_(capacity) {}

  std::size_t capacity() const { return capacity_; }

  // A copy of the cached list, counting a hit, or nothing, counting a miss.
  std::optional<std::vector<Parse>> lookup(const std::string& key);
  // Stores `parses` under `key` unless the key is cached already, evicting
  // the oldest key when full. Does nothing with capacity 0.
  void insert(const std::string& key, const std::vector<Parse>& parses);

  CacheInfo info() const;
  // Empties the cache and resets both counters.
  void clear();

 private:
  struct State {
    std::deque<std::string> order;  // oldest first
    std::unordered_map<std::string, std::vector<Parse>> entries;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
  };

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  State state_;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_PARSE_CACHE_H_
