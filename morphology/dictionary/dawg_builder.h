// Building word graph files in the double-array layout that Storage reads
// (see dawg_storage.h and dawg_units.h): the dictionary compiler writes the
// word, ending and probability tables with it, and tests build small graphs.
//
// The graph is minimal (equivalent subtrees are stored once) and its layout
// keeps every probe inside the array: the unit count is a multiple of 256
// and every child block lies inside it. Unused units are zero; the guide
// lists the children of every unit in ascending label order.
//
// GraphBuilder takes keys in strictly ascending byte order; the two
// build_*_graph functions take entries in any order and sort them first.
// Errors are English texts for the developer running the compiler.
// Not thread-safe: one builder per thread.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_BUILDER_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_BUILDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/base64.h"
#include "morphology/dictionary/dawg_minimal_graph.h"
#include "morphology/dictionary/dawg_records.h"

namespace morph::dawg {

class GraphBuilder {
 public:
  // Adds `key`, ending in a unit whose value is `value` (31 bits). Keys must
  // be strictly ascending and free of 0x00 bytes.
  base::Status insert(std::string_view key, std::uint32_t value = 0);

  // The graph file: unit count, units, guide count, guide.
  // The builder must not be used again.
  base::Result<std::string> finish() &&;

 private:
  MinimalGraphBuilder graph_;
};

// The graph file of `keys` (any order, repeats collapse), each with value 0.
base::Result<std::string> build_key_set(std::vector<std::string> keys);

// The record graph file of `entries` (key, record): every key stored once per
// distinct record as key bytes, 0x01, the Base64 text of the record and a
// line feed. Keys must not contain 0x00 or 0x01.
// R is WordRecord or PredictionRecord (dawg_records.h).
template <typename R>
base::Result<std::string> build_record_graph(const std::vector<std::pair<std::string, R>>& entries) {
  std::vector<std::string> stored;
  stored.reserve(entries.size());
  for (const auto& [key, record] : entries) {
    if (!is_record_key(key)) return base::Error("key contains a 0x00 or 0x01 byte");
    stored.push_back(key + '\x01' + base::base64_encode(record.to_bytes()) + '\n');
  }
  return build_key_set(std::move(stored));
}

// The integer graph file of `entries` (key, 31-bit value). A key given
// twice must carry the same value.
base::Result<std::string> build_integer_graph(std::vector<std::pair<std::string, std::uint32_t>> entries);

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_BUILDER_H_
