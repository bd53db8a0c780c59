#include "morphology/analysis/parse_cache.h"

#include <limits>

namespace morph {
namespace {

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

void ParseCache::insert(const std::string& key, const std::vector<Parse>& parses) {
  if (capacity_ == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_.entries.count(key) != 0) return;
  if (state_.entries.size() >= capacity_) {
    state_.entries.erase(state_.order.front());
    state_.order.pop_front();
  }
  state_.order.push_back(key);
  state_.entries.emplace(key, parses);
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
