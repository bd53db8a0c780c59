/*
 * Builds a minimal automaton from sorted keys while keeping only the path of the last key open to
 * change. Each insert() freezes the nodes that the new key no longer shares, and freeze() looks
 * them up in a hash table so that equal subtrees get one id. Frozen nodes live in graph_, with
 * hashes_ running parallel to it by id. finish() freezes what is left of the path, fills in the
 * root and marks the shared nodes.
 */
#include "morphology/dictionary/dawg_minimal_graph.h"

#include <algorithm>

namespace morph::dawg {

// The node appended here takes id 0 for the root, which frees 0 to mean an empty slot in table_.
// The table size must stay a power of two, as probing masks with size - 1.
MinimalGraphBuilder::MinimalGraphBuilder() : table_(1 << 16, 0), path_(1) { append(PendingNode()); }

base::Status MinimalGraphBuilder::insert(std::string_view key, std::uint32_t value) {
  if (value > 0x7FFFFFFFu) return base::Error("value " + std::to_string(value) + " does not fit in 31 bits");
  std::size_t common = 0;
  if (has_key_) {
    const std::size_t limit = std::min(last_key_.size(), key.size());
    while (common < limit && last_key_[common] == key[common]) ++common;
    // After "ab", "abc" passes because it is longer, while "ab" and "a" fail. The casts matter
    // where char is signed: bytes from 0x80 up would otherwise compare as negative.
    const bool ascending = common == limit ? key.size() > last_key_.size()
                                           : static_cast<unsigned char>(key[common]) >
                                                 static_cast<unsigned char>(last_key_[common]);
    if (!ascending) return base::Error("keys must be given in strictly ascending byte order");
  }
  // Later keys can add nothing below the common prefix. After "abc", inserting "abd" freezes only
  // the node at depth 3.
  freeze_below(common);
  if (path_.size() < key.size() + 1) path_.resize(key.size() + 1);
  for (std::size_t d = common; d < key.size(); ++d) {
    // The target 0 is a placeholder until freeze_below() writes the real id.
    path_[d].edges.emplace_back(static_cast<std::uint8_t>(key[d]), 0);
    path_[d + 1].edges.clear();  // keeps its capacity
    path_[d + 1].value = MinimalGraph::kNoValue;
  }
  path_[key.size()].value = value;
  last_key_.assign(key);
  has_key_ = true;
  return {};
}

void MinimalGraphBuilder::freeze_below(std::size_t depth) {
  if (!has_key_) return;
  // Goes from the deepest node up, because a node is hashed and compared by the ids of its
  // children, which must be final.
  for (std::size_t d = last_key_.size(); d > depth; --d) path_[d - 1].edges.back().second = freeze(path_[d]);
}

std::uint32_t MinimalGraphBuilder::hash(const PendingNode& node) {
  std::uint64_t h = node.value;
  for (const auto& [label, target] : node.edges) {
    h = (h ^ (static_cast<std::uint64_t>(target) << 8 | label)) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 32;
  }
  // Final avalanche, so that neighbouring ids do not fill neighbouring slots.
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(h ^ (h >> 31));
}

bool MinimalGraphBuilder::same(std::uint32_t id, const PendingNode& node) const {
  if (graph_.value[id] != node.value || graph_.edge_count[id] != node.edges.size()) return false;
  const std::uint32_t begin = graph_.edge_begin[id];
  for (std::size_t k = 0; k < node.edges.size(); ++k) {
    if (graph_.edge_label[begin + k] != node.edges[k].first || graph_.edge_target[begin + k] != node.edges[k].second) {
      return false;
    }
  }
  return true;
}

void MinimalGraphBuilder::grow_table() {
  table_.assign(table_.size() * 2, 0);
  const std::size_t mask = table_.size() - 1;
  // Starts at 1 because the root is never in the table. The frozen nodes are distinct, so finding
  // a free slot is enough.
  for (std::uint32_t id = 1; id < hashes_.size(); ++id) {
    std::size_t i = hashes_[id] & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = id;
  }
}

std::uint32_t MinimalGraphBuilder::append(const PendingNode& node) {
  const auto id = static_cast<std::uint32_t>(graph_.value.size());
  graph_.value.push_back(node.value);
  graph_.edge_begin.push_back(static_cast<std::uint32_t>(graph_.edge_label.size()));
  graph_.edge_count.push_back(static_cast<std::uint16_t>(node.edges.size()));
  for (const auto& [label, target] : node.edges) {
    graph_.edge_label.push_back(label);
    graph_.edge_target.push_back(target);
  }
  hashes_.push_back(hash(node));
  return id;
}

std::uint32_t MinimalGraphBuilder::freeze(const PendingNode& node) {
  const std::size_t mask = table_.size() - 1;
  const std::uint32_t h = hash(node);
  std::size_t i = h & mask;
  for (; table_[i] != 0; i = (i + 1) & mask) {
    if (hashes_[table_[i]] == h && same(table_[i], node)) return table_[i];
  }
  const std::uint32_t id = append(node);
  table_[i] = id;
  // Keeping the table at most half full guarantees the probe loop an empty slot to stop at. With
  // 65536 slots, the 32769th node triggers the growth.
  if (++table_used_ * 2 > table_.size()) grow_table();
  return id;
}

MinimalGraph MinimalGraphBuilder::finish() && {
  freeze_below(0);
  // The root is never shared: it goes into the node kept for it.
  const PendingNode& root = path_[0];
  graph_.value[0] = root.value;
  graph_.edge_begin[0] = static_cast<std::uint32_t>(graph_.edge_label.size());
  graph_.edge_count[0] = static_cast<std::uint16_t>(root.edges.size());
  for (const auto& [label, target] : root.edges) {
    graph_.edge_label.push_back(label);
    graph_.edge_target.push_back(target);
  }
  table_ = {};
  hashes_ = {};
  path_ = {};
  std::vector<std::uint8_t> parents(graph_.node_count(), 0);
  for (const std::uint32_t target : graph_.edge_target) {
    // Stops at 2 so that the byte cannot wrap: 257 parents would otherwise count as 1 and the node
    // as unshared.
    if (parents[target] < 2) ++parents[target];
  }
  graph_.shared.resize(parents.size());
  for (std::size_t n = 0; n < parents.size(); ++n) graph_.shared[n] = parents[n] > 1;
  return std::move(graph_);
}

}  // namespace morph::dawg
