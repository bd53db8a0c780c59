/*
 * Looks up a rule's weight by its enum value, so the table follows the enum's order; values beyond
 * it weigh 0.
 */
#include "morphology/analysis/context_types.h"

#include <array>

namespace morph::context {

std::uint32_t weight(ContextRule rule) {
  static constexpr std::array<std::uint32_t, kRuleCount> kWeights = {3, 3, 5, 3, 2, 4, 2, 6, 4, 4, 4};
  const auto index = static_cast<std::size_t>(rule);
  return index < kWeights.size() ? kWeights[index] : 0;
}

}  // namespace morph::context
