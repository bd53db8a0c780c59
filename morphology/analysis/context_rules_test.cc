/*
 * Checks rules::evaluate and decision::decide on hand-built parses with few grammemes, so that the
 * expected rules and scores can be worked out by hand. The rule tests pair a word list with a
 * parallel list of parse lists, judge one position and compare rules, position and score. The
 * decision test feeds made-up scores straight to decide, without evaluate. The random test chains
 * the two and checks list sizes and bounds, not which reading wins.
 */
#include "morphology/analysis/context_rules.h"

#include <gtest/gtest.h>

#include <random>

#include "morphology/analysis/context_test_parses.h"

namespace morph::context {
namespace {

using R = ContextRule;

TEST(ContextRulesTest, NounAfterModifier) {
  // The adjective agrees with the noun's first parse in case, number and gender, but not with the
  // second, which is genitive plural; only the first can earn the weight of 3.
  const Candidates candidates = {{P("ADJF", {"nomn", "sing", "masc"})},
                                 {P("NOUN", {"nomn", "sing", "masc"}, "дом"), P("NOUN", {"gent", "plur", "masc"}, "дом")}};
  const std::vector<CandidateSupport> support = rules::evaluate({"красный", "дом"}, candidates, 1);
  ASSERT_EQ(support.size(), 2u);
  EXPECT_EQ(support[0], (CandidateSupport{{R::NounAfterModifier}, 0, 3}));
  EXPECT_EQ(support[1], (CandidateSupport{{}, 1, 0}));
  // The parse at position 1 scores 0, below the top of 3, so it drops out and one reading remains
  // although the word has two parses.
  const ContextDecision decision = decision::decide(candidates[1], support);
  EXPECT_EQ(decision.status, DecisionStatus::Decided);
  ASSERT_EQ(decision.readings.size(), 1u);
  EXPECT_EQ(decision.readings[0], (ContextReading{"дом", "NOUN", {0}}));
  EXPECT_EQ(decision.chosen, decision.readings[0]);
  EXPECT_EQ(decision.support, support);

  // A verb reading of the first word: it is no longer all modifiers.
  Candidates with_verb = candidates;
  // The added verb parse makes all_pos fail for the left word, so the adjective parse that still
  // agrees no longer counts.
  with_verb[0].push_back(P("VERB", {"sing"}));
  for (const CandidateSupport& s : rules::evaluate({"красный", "дом"}, with_verb, 1)) EXPECT_EQ(s.score, 0u);
}

TEST(ContextRulesTest, VerbAfterSubjectAndBeforeInfinitive) {
  const Candidates candidates = {{P("NPRO", {"nomn", "sing", "1per"})},
                                 {P("VERB", {"sing", "1per", "pres", "indc"}, "хотеть")},
                                 {P("INFN", {"impf", "intr"}, "спать")}};
  const std::vector<CandidateSupport> support = rules::evaluate({"я", "хочу", "спать"}, candidates, 1);
  ASSERT_EQ(support.size(), 1u);
  // Both neighbours support the one verb parse: the pronoun before it gives 5 and the infinitive
  // after it gives 3, together 8.
  EXPECT_EQ(support[0], (CandidateSupport{{R::VerbAfterSubject, R::VerbBeforeInfinitive}, 0, 8}));
  // The infinitive is governed: the verb has a subject.
  EXPECT_EQ(rules::evaluate({"я", "хочу", "спать"}, candidates, 2)[0].rules,
            std::vector<ContextRule>{R::InfinitiveGoverned});
}

TEST(ContextRulesTest, CaseAfterPreposition) {
  // One list covers both conditions of the rule: the first four parses have an accepted part of
  // speech with differing cases, while the verb carries an accepted case but must fail on its part
  // of speech.
  const std::vector<Parse> house = {P("NOUN", {"loct"}), P("NOUN", {"datv"}), P("ADJF", {"loc2"}), P("NPRO", {"accs"}),
                                    P("VERB", {"loct"})};
  const std::vector<CandidateSupport> support = rules::evaluate({"в", "доме"}, {{P("PREP", {}, "в")}, house}, 1);
  std::vector<std::uint32_t> scores;
  for (const CandidateSupport& s : support) scores.push_back(s.score);
  // After "в" the cases loct, loc2 and accs earn 4 each; datv is not among its cases, and the verb
  // gets 0 despite its loct.
  EXPECT_EQ(scores, (std::vector<std::uint32_t>{4, 0, 4, 4, 0}));
  EXPECT_EQ(support[0].rules, std::vector<ContextRule>{R::CaseAfterPreposition});
  // The same parses after another preposition score 0, which shows that the cases depend on the
  // token's text and not just on the PREP tag.
  for (const CandidateSupport& s : rules::evaluate({"с", "доме"}, {{P("PREP", {}, "с")}, house}, 1)) {
    EXPECT_EQ(s.score, 0u);
  }
}

TEST(ContextRulesTest, GenitiveAfterNounNumeralsAndExistence) {
  // gen2 alone is enough, without gent, and the two nouns need not agree; the rule weighs 2.
  EXPECT_EQ(rules::evaluate({"a", "b"}, {{P("NOUN", {"nomn"})}, {P("NOUN", {"gen2", "sing"})}}, 1)[0],
            (CandidateSupport{{R::GenitiveAfterNoun}, 0, 2}));

  const Candidates two_tables = {{P("NUMR", {"nomn", "masc"}, "два")},
                                 {P("NOUN", {"gent", "sing", "masc"}), P("NOUN", {"nomn", "plur", "masc"})}};
  const std::vector<CandidateSupport> numeral = rules::evaluate({"два", "стола"}, two_tables, 1);
  // After this numeral the genitive singular is supported with 4, while the nominative plural of
  // the same spelling gets nothing.
  EXPECT_EQ(numeral[0], (CandidateSupport{{R::NumeralAgreement}, 0, 4}));
  EXPECT_EQ(numeral[1], (CandidateSupport{{}, 1, 0}));

  const Candidates existence = {{P("PREP", {}, "в")},
                                {P("NOUN", {"loct", "sing", "masc"}, "дом")},
                                {P("VERB", {"sing", "3per", "pres", "indc"}, "быть")},
                                {P("NOUN", {"nomn", "sing", "femn"}, "кошка")}};
  // Two rules hold for the same noun: InvertedSubject gives 2 and LocativeExistence 4, so the
  // score is 6. They are listed in enum order.
  EXPECT_EQ(rules::evaluate({"в", "доме", "есть", "кошка"}, existence, 3)[0],
            (CandidateSupport{{R::InvertedSubject, R::LocativeExistence}, 0, 6}));
}

TEST(ContextRulesTest, ImperativeWithObjectIsWeighed) {
  const Candidates candidates = {{P("VERB", {"sing", "impr", "excl", "tran"}, "читать")},
                                 {P("NOUN", {"accs", "sing", "femn"}, "книга")}};
  // The verb is judged at index 0, so this also covers a word with no left neighbour; the
  // accusative noun to its right earns it 4.
  EXPECT_EQ(rules::evaluate({"читай", "книгу"}, candidates, 0)[0], (CandidateSupport{{R::ImperativeWithObject}, 0, 4}));
}

TEST(ContextDecisionTest, ReadingsStatusesAndOrder) {
  // Positions 0 and 1 share a normal form but not a part of speech, and 0 and 2 the reverse, so
  // each parse is a reading of its own.
  const std::vector<Parse> mixed = {P("NOUN", {}, "a"), P("VERB", {}, "a"), P("NOUN", {}, "b")};
  // Builds support entries from (position, score) pairs with empty rule lists, since decide works
  // from positions and scores alone.
  auto support = [](std::vector<std::pair<std::size_t, std::uint32_t>> entries) {
    std::vector<CandidateSupport> out;
    for (auto [candidate, score] : entries) out.push_back({{}, candidate, score});
    return out;
  };

  ContextDecision none = decision::decide({}, {});
  EXPECT_EQ(none.status, DecisionStatus::NoCandidates);
  EXPECT_FALSE(none.first_candidate.has_value());
  EXPECT_TRUE(none.readings.empty());

  ContextDecision unsupported = decision::decide({P("NOUN", {})}, {});
  // An empty support list leaves no readings and a top score of 0. first_candidate is still 0,
  // because it depends on the parses and not on the support.
  EXPECT_EQ(unsupported.status, DecisionStatus::Unsupported);
  EXPECT_EQ(unsupported.first_candidate, 0u);
  EXPECT_FALSE(unsupported.chosen.has_value());

  ContextDecision tied = decision::decide(mixed, support({{0, 3}, {1, 3}, {2, 0}}));
  EXPECT_EQ(tied.status, DecisionStatus::Tied);
  // The entry with score 0 is below the top of 3, so "b" is not among the tied readings.
  EXPECT_EQ(tied.readings, (std::vector<ContextReading>{{"a", "NOUN", {0}}, {"a", "VERB", {1}}}));

  ContextDecision all_zero = decision::decide(mixed, support({{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(all_zero.status, DecisionStatus::Unsupported);
  // With a top score of 0 all three entries equal it, so every reading is kept and none is chosen.
  EXPECT_EQ(all_zero.readings.size(), 3u);

  ContextDecision single = decision::decide({P("NOUN", {}, "a"), P("NOUN", {}, "a")}, support({{0, 0}, {1, 0}}));
  EXPECT_EQ(single.status, DecisionStatus::SingleReading);
  // Two parses with the same normal form and part of speech merge into one reading, which is
  // chosen without any support and keeps both positions.
  EXPECT_EQ(single.chosen, (ContextReading{"a", "NOUN", {0, 1}}));

  const std::vector<Parse> reordered = {P("NOUN", {}, "a"), P("VERB", {}, "b"), P("NOUN", {}, "a")};
  ContextDecision out_of_order = decision::decide(reordered, support({{2, 3}, {1, 3}, {0, 3}}));
  EXPECT_EQ(out_of_order.status, DecisionStatus::Tied);
  // Order follows the support list, not the parse list: position 2 opens the reading "a", 1 opens
  // "b", and 0 then joins "a", giving {2, 0}.
  EXPECT_EQ(out_of_order.readings, (std::vector<ContextReading>{{"a", "NOUN", {2, 0}}, {"b", "VERB", {1}}}));

  ContextDecision decided = decision::decide(mixed, support({{0, 2}, {1, 8}, {2, 3}}));
  EXPECT_EQ(decided.status, DecisionStatus::Decided);
  EXPECT_EQ(decided.chosen, (ContextReading{"a", "VERB", {1}}));
}

TEST(ContextRulesTest, InputOutsideTheContractGetsADefinedAnswer) {
  const Candidates candidates = {{P("ADJF", {"nomn"})}, {P("NOUN", {"nomn"})}};
  // In turn: an index equal to the length, fewer words than parse lists, more words than parse
  // lists, and index 0 of an empty sentence.
  EXPECT_TRUE(rules::evaluate({"a", "b"}, candidates, 2).empty());
  EXPECT_TRUE(rules::evaluate({"a"}, candidates, 1).empty());
  EXPECT_TRUE(rules::evaluate({"a", "b", "c"}, candidates, 1).empty());
  EXPECT_TRUE(rules::evaluate({}, {}, 0).empty());
  // A support entry naming no parse is left out of the readings.
  ContextDecision decision = decision::decide({P("NOUN", {}, "a")}, {{{}, 5, 7}, {{}, 0, 0}});
  // Position 5 names no parse, yet its score of 7 still sets the top. The entry for position 0
  // scores 0 and falls below it, so no reading is left, while the top above 0 gives Tied.
  EXPECT_TRUE(decision.readings.empty());
  EXPECT_EQ(decision.status, DecisionStatus::Tied);
  EXPECT_EQ(decision.support.size(), 2u);
}

// Random sentences of random parses, judged at every position and beyond:
// run under the sanitizers, nothing may read outside the lists.
TEST(ContextRulesTest, RandomSequencesRunWithoutFault) {
  // The fixed seed lets a failing round be repeated by running the same build again.
  std::mt19937 random(20261217);
  const std::vector<std::string> pos = {"NOUN", "NPRO", "ADJF", "PRTF", "VERB", "INFN", "PREP", "NUMR", "PRCL", "PNCT"};
  const std::vector<std::string> grammemes = {"nomn", "gent", "datv", "accs", "ablt", "loct", "gen2", "loc2", "sing",
                                              "plur", "masc", "femn", "neut", "1per", "2per", "3per", "past", "pres",
                                              "futr", "indc", "impr", "tran", "intr", "impf", "perf", "anim"};
  // Serves for the sentence's tokens and for the second text given to each synthetic parse, so
  // both are drawn from the same few words and marks.
  const std::vector<std::string> tokens = {"в", "на", "не", ".", ";", ":", ",", "два", "быть", "мочь", "из", "x"};
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = random() % 7;
    Words words;
    Candidates candidates;
    for (std::size_t i = 0; i < length; ++i) {
      words.push_back(pick(tokens));
      std::vector<Parse> parses;
      // A word may get no parses at all, and a parse may get no grammemes or repeated ones.
      for (std::size_t n = random() % 4; n > 0; --n) {
        std::vector<std::string> set;
        for (std::size_t g = random() % 6; g > 0; --g) set.push_back(pick(grammemes));
        parses.push_back(Parse::synthetic("w", pick(tokens), Tag(pick(pos), set), 1.0));
      }
      candidates.push_back(std::move(parses));
    }
    // About one round in five loses its last word, so the two lists differ in length and evaluate
    // must return an empty list at every index.
    if (random() % 5 == 0 && !words.empty()) words.pop_back();
    for (std::size_t index = 0; index <= length + 1; ++index) {
      std::vector<CandidateSupport> support = rules::evaluate(words, candidates, index);
      static const std::vector<Parse> kNone;
      const std::vector<Parse>& own = index < candidates.size() ? candidates[index] : kNone;
      if (words.size() == candidates.size() && index < length) {
        ASSERT_EQ(support.size(), own.size());
      } else {
        ASSERT_TRUE(support.empty());
      }
      // The extra entry's position runs from 0 to 9 while a word has at most three parses, so it
      // often names no parse; decide must keep such positions out of its readings.
      if (random() % 3 == 0) support.push_back({{}, random() % 10, static_cast<std::uint32_t>(random() % 20)});
      const ContextDecision decision = decision::decide(own, support);
      for (const ContextReading& reading : decision.readings) {
        for (std::size_t candidate : reading.candidates) {
          ASSERT_LT(candidate, own.size());
        }
      }
      // The direct predicates take any index too.
      if (!own.empty()) {
        // The index lies within candidates here, but after a dropped word it can equal
        // words.size(), so the predicates also meet a position that has parses and no token.
        const Parse& c = own.front();
        (void)constructions::inverted_subject(words, candidates, index, c);
        (void)constructions::infinitive_governed(words, candidates, index, c);
        (void)constructions::imperative_with_object(words, candidates, index, c);
        (void)phrases::numeral_agreement(candidates, index, c);
        (void)phrases::locative_existence(words, candidates, index, c);
        (void)constructions::has_subject(words, candidates, index, c);
      }
    }
  }
}

}  // namespace
}  // namespace morph::context
