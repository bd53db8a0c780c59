// The values of the context module, which chooses among the parses of one
// word of a sentence by weighted syntactic rules over its neighbours: the
// rules with their weights, the support of one parse, the readings of a
// word and the decision.
//
// Plain owned values; nothing refers back into the caller's lists.
// Thread-safe as values.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TYPES_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TYPES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morph::context {

// The rules, in the order they are tested and listed.
enum class ContextRule : std::uint8_t {
  NounAfterModifier = 0,
  ModifierBeforeNoun = 1,
  VerbAfterSubject = 2,
  VerbBeforeInfinitive = 3,
  GenitiveAfterNoun = 4,
  CaseAfterPreposition = 5,
  InvertedSubject = 6,
  InfinitiveGoverned = 7,
  ImperativeWithObject = 8,
  NumeralAgreement = 9,
  LocativeExistence = 10,
};

inline constexpr std::size_t kRuleCount = 11;

// The fixed weight of a rule.
std::uint32_t weight(ContextRule rule);

// The support of one parse: the rules that hold for it (ascending, each
// once), its position in the word's parse list and the sum of their weights.
struct CandidateSupport {
  std::vector<ContextRule> rules;
  std::size_t candidate = 0;
  std::uint32_t score = 0;

  bool operator==(const CandidateSupport&) const = default;
};

// The parses of a word that share a normal form and a part of speech.
struct ContextReading {
  std::string normal_form;
  std::string pos;
  std::vector<std::size_t> candidates;  // in the order the support list names them

  bool operator==(const ContextReading&) const = default;
};

enum class DecisionStatus : std::uint8_t {
  NoCandidates = 0,  // the word has no parses
  SingleReading = 1, // one reading, no support
  Decided = 2,       // one reading has the highest support, above 0
  Tied = 3,          // several readings share the highest support, above 0
  Unsupported = 4,   // no support, and not exactly one reading
};

struct ContextDecision {
  std::optional<std::size_t> first_candidate;  // 0 when the word has a parse
  std::vector<ContextReading> readings;        // those with the highest support
  std::vector<CandidateSupport> support;       // as handed to the decision
  std::optional<ContextReading> chosen;        // the only reading, when there is one
  DecisionStatus status = DecisionStatus::NoCandidates;
};

}  // namespace morph::context

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_CONTEXT_TYPES_H_
