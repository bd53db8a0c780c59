/*
 * Compares both texts of each error alternative with exact strings, so any change of wording or
 * field order shows up here.
 */
#include "morphology/analysis/inflection_error.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace morph {
namespace {

TEST(InflectionErrorTest, Texts) {
  struct Case {
    InflectionError error;
    std::string display, debug;
  };
  // The index equals the count in both range cases, the first value past the end: of 5 forms the
  // last is 4.
  const std::vector<Case> cases = {
      {InflectionError::IncompleteParadigm{}, "inflection requires both paradigm and stem, or neither",
       "IncompleteParadigm"},
      {InflectionError::ParadigmOutOfRange{3472, 3472}, "paradigm 3472 is outside 3472 entries",
       "ParadigmOutOfRange { paradigm: 3472, count: 3472 }"},
      {InflectionError::FormOutOfRange{12, 5, 5}, "form 5 is outside the 5 forms of paradigm 12",
       "FormOutOfRange { paradigm: 12, form: 5, count: 5 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(c.error.to_string(), c.display);
    EXPECT_EQ(c.error.debug_string(), c.debug);
  }
}

}  // namespace
}  // namespace morph
