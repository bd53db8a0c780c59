#include "morphology/dictionary/dawg_builder.h"

#include <algorithm>
#include <limits>

#include "morphology/dictionary/dawg_storage.h"

namespace morph::dawg {
namespace {

constexpr std::uint32_t kBlockSize = 256;
constexpr std::size_t kOpenBlocks = 16;  // blocks still searched for free units
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kHasLeaf = 1u << 8;
constexpr std::uint32_t kExtension = 1u << 9;
constexpr std::uint32_t kLeaf = 1u << 31;

// The offset field for a relative offset, or nothing when it cannot be
// represented (at most 21 bits, or 29 bits with the low 8 bits zero).
bool encode_offset(std::uint64_t offset, std::uint32_t& field) {
  if (offset < (1u << 21)) {
    field = static_cast<std::uint32_t>(offset << 10);
    return true;
  }
  if ((offset & 0xFF) == 0 && offset < (1u << 29)) {
    field = static_cast<std::uint32_t>((offset >> 8) << 10) | kExtension;
    return true;
  }
  return false;
}

// Lays a minimal graph out as a double array: each node's children form a
// block of units at base ^ label, the value unit at base itself; a node
// reached from several parents keeps one block whenever the parents' offsets
// can point to it. Free units are searched only in the last kOpenBlocks
// blocks, whose bookkeeping lives in a ring of kOpenBlocks * 256 entries.
class DoubleArrayLayout {
 public:
  explicit DoubleArrayLayout(const MinimalGraph& graph) : graph_(graph), link_(graph.node_count(), kNone) {
    const std::size_t estimate = graph.edge_label.size() + graph.node_count() / 4 + kBlockSize;
    units_.reserve(estimate);
    guide_child_.reserve(estimate);
    guide_sibling_.reserve(estimate);
  }

  base::Result<std::string> build() {
    add_block();
    fix(0);
    if (auto error = arrange(0, 0); !error.empty()) return base::Error(error);
    return serialise();
  }

 private:
  static constexpr std::uint32_t kRing = kOpenBlocks * kBlockSize;

  struct Extra {
    std::uint32_t next = kNone, prev = kNone;  // circular list of free units
    bool fixed = false;                        // the unit is taken
    bool used_base = false;                    // some block has this unit as its base
  };
  Extra& extra(std::uint64_t i) { return extras_[i % kRing]; }

  // Places the children of `node`, entered through unit `index`.
  std::string arrange(std::uint32_t node, std::uint32_t index) {
    const std::uint32_t begin = graph_.edge_begin[node], end = begin + graph_.edge_count[node];
    const bool has_value = graph_.value[node] != MinimalGraph::kNoValue;
    if (begin == end && !has_value) return {};
    if (begin != end) guide_child_[index] = graph_.edge_label[begin];
    std::uint32_t field;
    if (link_[node] != kNone && encode_offset(index ^ link_[node], field)) {
      units_[index] |= field | (has_value ? kHasLeaf : 0);
      return {};
    }
    labels_.clear();
    if (has_value) labels_.push_back(0);
    for (std::uint32_t e = begin; e < end; ++e) labels_.push_back(graph_.edge_label[e]);
    const std::uint64_t base = find_base(index);
    if (!encode_offset(index ^ base, field)) return "the graph is too large for the unit offsets";
    units_[index] |= field | (has_value ? kHasLeaf : 0);
    extra(base).used_base = true;
    if (graph_.shared[node]) link_[node] = static_cast<std::uint32_t>(base);
    if (has_value) {
      fix(base);
      units_[base] = kLeaf | graph_.value[node];
    }
    for (std::uint32_t e = begin; e < end; ++e) {
      const std::uint32_t child = static_cast<std::uint32_t>(base) ^ graph_.edge_label[e];
      fix(child);
      units_[child] = graph_.edge_label[e];
      if (e + 1 < end) guide_sibling_[child] = graph_.edge_label[e + 1];
    }
    for (std::uint32_t e = begin; e < end; ++e) {
      const std::uint32_t child = static_cast<std::uint32_t>(base) ^ graph_.edge_label[e];
      if (auto error = arrange(graph_.edge_target[e], child); !error.empty()) return error;
    }
    return {};
  }

  // A base for labels_ whose units are all free, that is no other block's
  // base, and whose offset from `index` can be encoded.
  std::uint64_t find_base(std::uint32_t index) {
    if (free_head_ != kNone) {
      std::uint32_t f = free_head_;
      do {
        const std::uint32_t base = f ^ labels_[0];
        std::uint32_t field;
        if (!extra(base).used_base && encode_offset(index ^ base, field) && all_free(base)) return base;
        f = extra(f).next;
      } while (f != free_head_);
    }
    const std::uint32_t start = add_block();
    return start | (index & 0xFF);
  }

  bool all_free(std::uint32_t base) {
    for (std::size_t k = 1; k < labels_.size(); ++k) {
      if (extra(base ^ labels_[k]).fixed) return false;
    }
    return true;
  }

  // Appends a block of free units, closing the oldest open block first when
  // all ring entries are in use.
  std::uint32_t add_block() {
    const auto start = static_cast<std::uint32_t>(units_.size());
    if (start >= kRing) {
      const std::uint32_t closed = start - kRing;
      for (std::uint32_t i = closed; i < closed + kBlockSize; ++i) {
        if (!extra(i).fixed) unlink_free(i);
      }
    }
    const std::size_t size = start + kBlockSize;
    units_.resize(size, 0);
    guide_child_.resize(size, 0);
    guide_sibling_.resize(size, 0);
    for (std::uint32_t i = start; i < size; ++i) {
      extra(i) = Extra();
      link_free(i);
    }
    return start;
  }

  void link_free(std::uint32_t i) {
    Extra& e = extra(i);
    if (free_head_ == kNone) {
      free_head_ = e.next = e.prev = i;
      return;
    }
    const std::uint32_t tail = extra(free_head_).prev;
    extra(tail).next = i;
    e.prev = tail;
    e.next = free_head_;
    extra(free_head_).prev = i;
  }

  void unlink_free(std::uint32_t i) {
    Extra& e = extra(i);
    if (e.next == i) {
      free_head_ = kNone;
    } else {
      extra(e.prev).next = e.next;
      extra(e.next).prev = e.prev;
      if (free_head_ == i) free_head_ = e.next;
    }
    e.next = e.prev = kNone;
  }

  void fix(std::uint64_t i) {
    Extra& e = extra(i);
    if (e.next != kNone) unlink_free(static_cast<std::uint32_t>(i));
    e.fixed = true;
  }

  std::string serialise() const {
    const std::size_t n = units_.size();
    std::string out(8 + 6 * n, '\0');
    char* p = out.data();
    auto put = [&p](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) *p++ = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    put(static_cast<std::uint32_t>(n));
    for (const std::uint32_t u : units_) put(u);
    put(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      *p++ = static_cast<char>(guide_child_[i]);
      *p++ = static_cast<char>(guide_sibling_[i]);
    }
    return out;
  }

  const MinimalGraph& graph_;
  std::vector<std::uint32_t> link_;  // block base of an arranged node with several parents
  std::vector<std::uint32_t> units_;
  std::vector<std::uint8_t> guide_child_, guide_sibling_;
  std::vector<Extra> extras_ = std::vector<Extra>(kRing);
  std::uint32_t free_head_ = kNone;
  std::vector<std::uint8_t> labels_;
};

}  // namespace

base::Status GraphBuilder::insert(std::string_view key, std::uint32_t value) {
  if (key.find('\0') != std::string_view::npos) return base::Error("key contains a 0x00 byte");
  return graph_.insert(key, value);
}

base::Result<std::string> GraphBuilder::finish() && {
  const MinimalGraph graph = std::move(graph_).finish();
  return DoubleArrayLayout(graph).build();
}

base::Result<std::string> build_key_set(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  GraphBuilder builder;
  for (const std::string& key : keys) {
    if (auto status = builder.insert(key); !status.ok()) return base::Error(status.error());
  }
  return std::move(builder).finish();
}

base::Result<std::string> build_integer_graph(std::vector<std::pair<std::string, std::uint32_t>> entries) {
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  GraphBuilder builder;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && entries[i].first == entries[i - 1].first) {
      return base::Error("key given with two values: " + entries[i].first);
    }
    if (auto status = builder.insert(entries[i].first, entries[i].second); !status.ok()) {
      return base::Error(status.error());
    }
  }
  return std::move(builder).finish();
}

}  // namespace morph::dawg
