/*
 * Turns the bytes of a graph file into units and guide entries and answers single steps and
 * integer lookups on them. decode() checks only the sizes, so offsets and labels are tested later,
 * when a walk meets them. follow() is the one transition step, and lookup_value() chains it from
 * unit 0 before reading the value unit.
 */
#include "morphology/dictionary/dawg_storage.h"

#include "morphology/dictionary/cursor.h"
#include "morphology/dictionary/dawg_units.h"

namespace morph::dawg {

base::Result<Storage, BinaryError> Storage::decode(std::string_view bytes) {
  Cursor cursor(bytes);
  auto count = cursor.u32();
  if (!count.ok()) return base::Err{count.error()};
  const std::uint64_t n = *count;
  // Unit 0 is the root where lookups start, so a graph without units is refused.
  if (n == 0) return base::Err{BinaryError(BinaryError::EmptyDawg{})};
  const std::uint64_t whole_words = (bytes.size() - 4) / 4;
  // Compared before allocating, so a huge count in a short input costs no memory. A 12-byte input
  // holds (12 - 4) / 4 = 2 whole words, whatever its count claims.
  if (whole_words < n) return base::Err{BinaryError(BinaryError::CountMismatch{n, whole_words})};

  std::vector<std::uint32_t> units(n);
  const char* p = bytes.data() + 4;
  for (std::uint64_t i = 0; i < n; ++i) units[i] = load_u32_le(p + 4 * i);

  Cursor rest(bytes, 4 + 4 * n);
  auto guide_count = rest.u32();
  if (!guide_count.ok()) return base::Err{guide_count.error()};
  // A unit and its guide entry share one index, so both arrays need the same length.
  if (*guide_count != n) return base::Err{BinaryError(BinaryError::CountMismatch{n, *guide_count})};
  auto guide_bytes = rest.take(2 * n);
  if (!guide_bytes.ok()) return base::Err{guide_bytes.error()};
  std::vector<GuideEntry> guide(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    guide[i] = GuideEntry{static_cast<std::uint8_t>((*guide_bytes)[2 * i]),
                          static_cast<std::uint8_t>((*guide_bytes)[2 * i + 1])};
  }
  // A complete input is exactly 8 + 6n bytes, for example 1544 for 256 units.
  if (rest.remaining() != 0) {
    return base::Err{BinaryError(BinaryError::TrailingData{rest.position(), rest.remaining()})};
  }
  return Storage(std::move(units), std::move(guide));
}

base::Result<std::optional<std::uint64_t>, BinaryError> Storage::follow(std::uint64_t index,
                                                                        std::uint32_t label) const {
  const std::uint64_t n = units_.size();
  if (index >= n) return base::Err{BinaryError(BinaryError::UnitOutOfBounds{index, n})};
  const std::uint64_t target = index ^ unit_offset(units_[index]) ^ label;
  if (target >= n) return base::Err{BinaryError(BinaryError::UnitOutOfBounds{target, n})};
  // A label mismatch just means there is no such transition, unlike an index out of range, which
  // is a fault of the graph.
  if (unit_label(units_[target]) != label) return std::optional<std::uint64_t>();
  return std::optional<std::uint64_t>(target);
}

base::Result<std::optional<std::uint32_t>, BinaryError> Storage::lookup_value(std::string_view key) const {
  // Label 0 leads to the place of the value unit, so a zero byte must not be followed as part of a
  // key.
  if (key.find('\0') != std::string_view::npos) return std::optional<std::uint32_t>();
  std::uint64_t index = 0;
  for (const char c : key) {
    auto next = follow(index, static_cast<unsigned char>(c));
    if (!next.ok()) return base::Err{next.error()};
    if (!next->has_value()) return std::optional<std::uint32_t>();
    index = **next;
  }
  const std::uint64_t n = units_.size();
  if (index >= n) return base::Err{BinaryError(BinaryError::UnitOutOfBounds{index, n})};
  // Reached by a proper prefix of a stored key, such as "abc" when only "abcd" has a value.
  if (!unit_has_leaf(units_[index])) return std::optional<std::uint32_t>();
  const std::uint64_t value = index ^ unit_offset(units_[index]);
  if (value >= n) return base::Err{BinaryError(BinaryError::UnitOutOfBounds{value, n})};
  if (!unit_is_leaf(units_[value])) return base::Err{BinaryError(BinaryError::InvalidLeaf{index})};
  return std::optional<std::uint32_t>(unit_value(units_[value]));
}

}  // namespace morph::dawg
