// Hand-built parses for the context module's tests.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TEST_PARSES_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TEST_PARSES_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "morphology/analysis/parse.h"

namespace morph::context {

// A parse with part of speech `pos`, `grammemes` and normal form `normal`.
inline Parse P(std::string pos, std::initializer_list<std::string_view> grammemes, std::string normal = "x") {
  return Parse::synthetic(normal, normal, Tag(std::move(pos), grammemes), 1.0);
}

}  // namespace morph::context

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TEST_PARSES_H_
