/*
 * Scores the parses of one word by rules about its neighbours, then groups the best-scored parses
 * into readings and reports how firm the result is. evaluate tries every rule on every parse
 * through holds_rule, which settles six rules itself from the adjacent words' parses and passes
 * the other five to constructions and phrases. decide sees only scores and positions, so it must
 * get the same parse list that evaluate scored: an entry's candidate is an index into that list.
 */
#include "morphology/analysis/context_rules.h"

#include <algorithm>

#include "morphology/analysis/context_agreement.h"

namespace morph::context {

using agreement::all_pos;
using agreement::has_any;
using agreement::nominal_agreement;
using agreement::subject_agreement;

namespace rules {
namespace {

bool pos_is(const Parse& parse, std::initializer_list<std::string_view> pos) {
  return std::find(pos.begin(), pos.end(), std::string_view(parse.tag.pos())) != pos.end();
}

template <typename Predicate>
bool any(const std::vector<Parse>& parses, Predicate predicate) {
  return std::any_of(parses.begin(), parses.end(), predicate);
}

// Where all_pos is asked of a neighbour, a single parse with another part of speech withholds the
// support. Where agreement is needed as well, one agreeing parse of the neighbour is enough.
bool holds_rule(ContextRule rule, const Words& words, const Candidates& candidates, std::size_t index,
                const Parse& c) {
  // The first word has no left neighbour: candidates.size() is a position past the list, as index
  // + 1 is for the last word, and it avoids the unsigned wrap of index - 1.
  const std::vector<Parse>& prev = parses_at(candidates, index == 0 ? candidates.size() : index - 1);
  const std::vector<Parse>& next = parses_at(candidates, index + 1);
  switch (rule) {
    case ContextRule::NounAfterModifier:
      return pos_is(c, {"NOUN"}) && all_pos(prev, {"ADJF", "PRTF"}) &&
             any(prev, [&](const Parse& p) { return nominal_agreement(p, c); });
    case ContextRule::ModifierBeforeNoun:
      return pos_is(c, {"ADJF", "PRTF"}) && all_pos(next, {"NOUN"}) &&
             any(next, [&](const Parse& n) { return nominal_agreement(c, n); });
    case ContextRule::VerbAfterSubject:
      return pos_is(c, {"VERB"}) && all_pos(prev, {"NOUN", "NPRO"}) &&
             any(prev, [&](const Parse& p) { return subject_agreement(p, c); });
    case ContextRule::VerbBeforeInfinitive:
      return pos_is(c, {"VERB"}) && all_pos(next, {"INFN"});
    case ContextRule::GenitiveAfterNoun:
      return pos_is(c, {"NOUN"}) && all_pos(prev, {"NOUN"}) && has_any(c, {"gent", "gen2"});
    case ContextRule::CaseAfterPreposition:
      // index > 0 is tested before index - 1 fetches the preposition, whose own text selects the
      // allowed cases.
      return pos_is(c, {"NOUN", "NPRO", "ADJF", "PRTF"}) && index > 0 && all_pos(prev, {"PREP"}) &&
             has_any(c, agreement::preposition_cases(token_at(words, index - 1)));
    case ContextRule::InvertedSubject:
      return constructions::inverted_subject(words, candidates, index, c);
    case ContextRule::InfinitiveGoverned:
      return constructions::infinitive_governed(words, candidates, index, c);
    case ContextRule::ImperativeWithObject:
      return constructions::imperative_with_object(words, candidates, index, c);
    case ContextRule::NumeralAgreement:
      return phrases::numeral_agreement(candidates, index, c);
    case ContextRule::LocativeExistence:
      return phrases::locative_existence(words, candidates, index, c);
  }
  return false;
}

}  // namespace

std::vector<CandidateSupport> evaluate(const Words& words, const Candidates& candidates, std::size_t index) {
  if (words.size() != candidates.size() || index >= candidates.size()) return {};
  const std::vector<Parse>& own = candidates[index];
  std::vector<CandidateSupport> support(own.size());
  for (std::size_t i = 0; i < own.size(); ++i) {
    support[i].candidate = i;
    // Ascending rule values keep the rules list sorted. Weights add up: VerbAfterSubject (5) with
    // VerbBeforeInfinitive (3) scores 8.
    for (std::size_t r = 0; r < kRuleCount; ++r) {
      const auto rule = static_cast<ContextRule>(r);
      if (holds_rule(rule, words, candidates, index, own[i])) {
        support[i].rules.push_back(rule);
        support[i].score += weight(rule);
      }
    }
  }
  return support;
}

}  // namespace rules

namespace decision {

ContextDecision decide(const std::vector<Parse>& parses, std::vector<CandidateSupport> support) {
  ContextDecision out;
  std::uint32_t top = 0;
  for (const CandidateSupport& entry : support) top = std::max(top, entry.score);
  for (const CandidateSupport& entry : support) {
    // When no rule holds, top stays 0 and every zero entry passes, so all parses in the support
    // list go into the readings.
    if (entry.score != top || entry.candidate >= parses.size()) continue;
    const Parse& parse = parses[entry.candidate];
    auto reading = std::find_if(out.readings.begin(), out.readings.end(), [&](const ContextReading& r) {
      return r.normal_form == parse.normal_form && r.pos == parse.tag.pos();
    });
    if (reading == out.readings.end()) {
      out.readings.push_back({parse.normal_form, parse.tag.pos(), {entry.candidate}});
    } else {
      reading->candidates.push_back(entry.candidate);
    }
  }
  // A lone reading is chosen even at score 0; top then only separates Decided from SingleReading.
  if (out.readings.size() == 1) {
    out.chosen = out.readings.front();
    out.status = top > 0 ? DecisionStatus::Decided : DecisionStatus::SingleReading;
  } else {
    out.status = top > 0 ? DecisionStatus::Tied : DecisionStatus::Unsupported;
  }
  // Comes after the status above because a word without parses has no readings and would otherwise
  // keep Tied or Unsupported.
  if (parses.empty()) {
    out.status = DecisionStatus::NoCandidates;
  } else {
    out.first_candidate = 0;
  }
  out.support = std::move(support);
  return out;
}

}  // namespace decision

}  // namespace morph::context
