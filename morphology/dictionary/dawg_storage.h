// Storage: a decoded double-array word graph (units and guide) with the
// lookups over it.
//
// File layout, integers little-endian: unit count N (>= 1), N 32-bit units
// (unit 0 is the root), guide count G (= N), G two-byte guide entries (child
// label, sibling label), nothing after. See dawg_units.h for the unit bits.
//
// Record graphs store each key as its bytes, the separator 0x01, the Base64
// text of one record and a line feed; a key with several records is stored
// once per record. Integer graphs store the key bytes alone, with a 31-bit
// value in the value unit of the key's last unit.
//
// Every structural fault is reported as a BinaryError, never skipped or
// repaired; a key that cannot occur (a 0x00 byte, or 0x01 in a record graph)
// or is absent gives an empty result, not an error.
// Thread-safe: immutable after decode(); lookups keep their state on the
// stack, so any number of threads may share one Storage.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_STORAGE_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_STORAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "morphology/dictionary/binary_error.h"
#include "morphology/dictionary/dawg_records.h"

namespace morph::dawg {

struct GuideEntry {
  std::uint8_t child = 0;    // label of the unit's first outgoing transition, 0 when none
  std::uint8_t sibling = 0;  // label of the next transition of the same parent, 0 when last
  bool operator==(const GuideEntry&) const = default;
};

class Storage {
 public:
  // Decodes a graph file, copying its units and guide.
  static base::Result<Storage, BinaryError> decode(std::string_view bytes);

  const std::vector<std::uint32_t>& units() const { return units_; }
  const std::vector<GuideEntry>& guide() const { return guide_; }

  // Every record stored under exactly `key`, in enumeration (guide) order.
  template <typename R>
  base::Result<std::vector<R>, BinaryError> lookup(std::string_view key) const {
    return typed<R>(lookup_payloads(key, R::kSize, R::kPayloadLimit));
  }

  // Every record whose payload lies below `unit` (a unit reached by the
  // separator), the unit's own record first, children in guide order.
  template <typename R>
  base::Result<std::vector<R>, BinaryError> collect(std::uint64_t unit) const {
    return typed<R>(collect_payloads(unit, R::kSize, R::kPayloadLimit));
  }

  // `key` and each of its spellings with "ё" in place of one or more "е"
  // that the table holds, each with its records: depth first, "е" before
  // "ё" at every position, later positions varying first, so the key as
  // written comes first. A written "ё" is looked up unchanged.
  template <typename R>
  base::Result<std::vector<SpellingMatch<R>>, BinaryError> lookup_spellings(std::string_view key) const {
    auto raw = spelling_payloads(key, R::kSize, R::kPayloadLimit);
    if (!raw.ok()) return base::Err{raw.error()};
    std::vector<SpellingMatch<R>> out;
    out.reserve(raw->size());
    for (auto& [spelling, records] : *raw) {
      SpellingMatch<R> match{std::move(spelling), {}};
      match.records.reserve(records.size());
      for (const std::string& r : records) match.records.push_back(R::from_bytes(r));
      out.push_back(std::move(match));
    }
    return out;
  }

  // The 31-bit value stored under exactly `key` in an integer graph.
  base::Result<std::optional<std::uint32_t>, BinaryError> lookup_value(std::string_view key) const;

  // The decoded record bytes (each `record_size` long) of the lookups above.
  using Payloads = std::vector<std::string>;
  base::Result<Payloads, BinaryError> lookup_payloads(std::string_view key, std::size_t record_size,
                                                      std::size_t limit) const;
  base::Result<Payloads, BinaryError> collect_payloads(std::uint64_t unit, std::size_t record_size,
                                                       std::size_t limit) const;
  base::Result<std::vector<std::pair<std::string, Payloads>>, BinaryError> spelling_payloads(
      std::string_view key, std::size_t record_size, std::size_t limit) const;

 private:
  Storage(std::vector<std::uint32_t> units, std::vector<GuideEntry> guide)
      : units_(std::move(units)), guide_(std::move(guide)) {}

  template <typename R>
  static base::Result<std::vector<R>, BinaryError> typed(base::Result<Payloads, BinaryError> raw) {
    if (!raw.ok()) return base::Err{raw.error()};
    std::vector<R> out;
    out.reserve(raw->size());
    for (const std::string& r : *raw) out.push_back(R::from_bytes(r));
    return out;
  }

  // Follows the transition on `label` from unit `index`: the target, nothing
  // when the target's label differs, or UnitOutOfBounds.
  base::Result<std::optional<std::uint64_t>, BinaryError> follow(std::uint64_t index, std::uint32_t label) const;
  // Appends the records below `unit` to `out`; `payload` holds the bytes
  // below the separator so far and is restored before returning.
  std::optional<BinaryError> collect_into(std::uint64_t unit, std::size_t record_size, std::size_t limit,
                                          std::string& payload, Payloads& out) const;

  std::vector<std::uint32_t> units_;
  std::vector<GuideEntry> guide_;
};

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_STORAGE_H_
