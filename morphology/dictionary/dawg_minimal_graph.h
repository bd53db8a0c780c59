// MinimalGraph: the minimal acyclic automaton of a set of byte-string keys,
// built incrementally from keys given in strictly ascending byte order; the
// first stage of building a word graph file (see dawg_builder.h).
//
// Each node holds an optional 31-bit value (a key ends there) and its
// outgoing transitions in ascending label order. Equivalent subtrees are
// stored once, so a node may have several parents. Node 0 is the root.
// Not thread-safe while building; the finished graph is a plain value.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_MINIMAL_GRAPH_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_MINIMAL_GRAPH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace morph::dawg {

struct MinimalGraph {
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

  // Node n's transitions are edge_label/edge_target[edge_begin[n], edge_begin[n] + edge_count[n]).
  std::vector<std::uint32_t> edge_begin;
  std::vector<std::uint16_t> edge_count;
  std::vector<std::uint8_t> edge_label;
  std::vector<std::uint32_t> edge_target;
  std::vector<std::uint32_t> value;  // kNoValue, or the value of the key ending here
  std::vector<std::uint8_t> shared;  // 1 when more than one transition leads to the node

  std::size_t node_count() const { return value.size(); }
};

class MinimalGraphBuilder {
 public:
  MinimalGraphBuilder();

  // Adds `key` with `value`. Fails when the key is not greater than the
  // previous key or `value` does not fit in 31 bits; the builder is then
  // unchanged.
  base::Status insert(std::string_view key, std::uint32_t value);

  // The finished graph. The builder must not be used again.
  MinimalGraph finish() &&;

 private:
  struct PendingNode {
    std::vector<std::pair<std::uint8_t, std::uint32_t>> edges;  // the last target is still pending
    std::uint32_t value = MinimalGraph::kNoValue;
  };

  // Replaces the nodes of the last key's path below `depth` by frozen nodes.
  void freeze_below(std::size_t depth);
  std::uint32_t freeze(const PendingNode& node);
  std::uint32_t append(const PendingNode& node);
  static std::uint32_t hash(const PendingNode& node);
  bool same(std::uint32_t id, const PendingNode& node) const;
  void grow_table();

  MinimalGraph graph_;                 // node 0 is kept for the root, filled in by finish()
  std::vector<std::uint32_t> hashes_;  // hash of each frozen node
  std::vector<std::uint32_t> table_;   // open addressing: node id, 0 = empty
  std::size_t table_used_ = 0;
  std::vector<PendingNode> path_;      // path_[d] is the node at depth d of the last key
  std::string last_key_;
  bool has_key_ = false;
};

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_MINIMAL_GRAPH_H_
