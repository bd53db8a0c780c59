/*
 * Keeps a map from key to parses and a queue of the same keys in insertion order, and both change
 * together under one lock. An insert measures its entry first, then evicts from the front of the
 * queue until the entry count and the byte total allow the new one. A lookup changes only the
 * counters.
 */
#include "morphology/analysis/parse_cache.h"

#include <limits>

namespace morph {
namespace {

// Stops at the maximum, since one more increment would wrap the counter to 0.
void count(std::uint64_t& counter) {
  if (counter != std::numeric_limits<std::uint64_t>::max()) ++counter;
}

}  // namespace

std::optional<std::vector<Parse>> ParseCache::lookup(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!state_.entries.empty()) {
    auto found = state_.entries.find(key);
    if (found != state_.entries.end()) {
      count(state_.hits);
      return found->second;
    }
  }
  count(state_.misses);
  return std::nullopt;
}

std::size_t ParseCache::entry_bytes(const std::string& key, const std::vector<Parse>& parses) {
  // The key is held twice: in the map and in the order.
  std::size_t bytes = 2 * (sizeof(std::string) + key.size()) + sizeof(std::vector<Parse>);
  for (const Parse& p : parses) {
    bytes += sizeof(Parse) + p.word.size() + p.normal_form.size() + p.tag.pos().size() +
             (p.stem ? p.stem->size() : 0);
    for (const std::string& g : p.tag.grammemes()) bytes += sizeof(std::string) + g.size();
  }
  return bytes;
}

// Call with the lock held and a non-empty order. The size is recomputed from the stored entry, so
// it must be subtracted before the erase; it equals what insert added because texts are counted by
// size(), not by capacity.
void ParseCache::evict_oldest() {
  auto found = state_.entries.find(state_.order.front());
  state_.bytes -= entry_bytes(found->first, found->second);
  state_.entries.erase(found);
  state_.order.pop_front();
}

void ParseCache::insert(const std::string& key, const std::vector<Parse>& parses) {
  if (capacity_ == 0) return;
  const std::size_t bytes = entry_bytes(key, parses);
  if (bytes > byte_limit_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A second push of the same key would leave the order with two entries for one map entry, and
  // the later eviction would find nothing to erase. The parses stored first stay.
  if (state_.entries.count(key) != 0) return;
  // Ends at the latest with an empty cache: bytes is then 0, and the new entry is already known to
  // fit the limit alone.
  while (!state_.order.empty() && (state_.entries.size() >= capacity_ || state_.bytes + bytes > byte_limit_)) {
    evict_oldest();
  }
  state_.order.push_back(key);
  state_.entries.emplace(key, parses);
  state_.bytes += bytes;
}

std::size_t ParseCache::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.bytes;
}

CacheInfo ParseCache::info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return CacheInfo{capacity_, state_.entries.size(), state_.hits, state_.misses};
}

void ParseCache::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State();
}

}  // namespace morph
