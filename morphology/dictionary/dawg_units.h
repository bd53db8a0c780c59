// Bit fields of a unit of a double-array word graph, shared by the graph
// reader and the graph builder.
//
//   bit 31     leaf flag: a value unit; bits 0-30 hold the value
//   bits 0-7   label: the byte of the transition into this unit
//   bit 8      has-leaf: a key ends here; its value unit is at i ^ offset
//   bit 9      extension: the offset field is shifted left by 8
//   bits 10-30 offset field
//
// A transition from unit i on byte b leads to i ^ offset(units[i]) ^ b and
// exists when that index is inside the array and the unit's masked label is
// b; the mask keeps bit 31, so a value unit never matches a byte.
// All arithmetic is 64-bit, so no index computation can wrap.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_DAWG_UNITS_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_DAWG_UNITS_H_

#include <cstdint>

namespace morph::dawg {

inline std::uint64_t unit_offset(std::uint32_t unit) {
  return static_cast<std::uint64_t>(unit >> 10) << ((unit >> 6) & 8);
}
inline std::uint32_t unit_label(std::uint32_t unit) { return unit & 0x800000FFu; }
inline bool unit_has_leaf(std::uint32_t unit) { return (unit >> 8) & 1u; }
inline bool unit_is_leaf(std::uint32_t unit) { return unit >> 31; }
inline std::uint32_t unit_value(std::uint32_t unit) { return unit & 0x7FFFFFFFu; }

}  // namespace morph::dawg

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_DAWG_UNITS_H_
