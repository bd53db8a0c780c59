// ParseCache: the ranked parses of recently analysed words, keyed by the
// normalised word, first in, first out: when full, the oldest key is evicted;
// a hit does not move its key. Counts hits and misses (saturating).
//
// Capacity (entries) and a byte limit are fixed at construction; capacity 0
// caches nothing. The bytes of an entry are its key's and its parses' texts
// plus their fixed sizes; oldest entries are evicted until a new one fits,
// and an entry larger than the whole limit is not cached, so a stream of
// long words cannot grow the process. Errors are never cached.
// Thread-safe: one lock guards the whole state.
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
  static constexpr std::size_t kDefaultByteLimit = 4 << 20;

  explicit ParseCache(std::size_t capacity, std::size_t byte_limit = kDefaultByteLimit)
      : capacity_(capacity), byte_limit_(byte_limit) {}

  std::size_t capacity() const { return capacity_; }
  std::size_t byte_limit() const { return byte_limit_; }
  // The bytes the cached entries take, as counted against the limit.
  std::size_t bytes() const;

  // The bytes an entry of `key` and `parses` counts.
  static std::size_t entry_bytes(const std::string& key, const std::vector<Parse>& parses);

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
    std::size_t bytes = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
  };

  void evict_oldest();

  const std::size_t capacity_;
  const std::size_t byte_limit_;
  mutable std::mutex mutex_;
  State state_;
};

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_PARSE_CACHE_H_
