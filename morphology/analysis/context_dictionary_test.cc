// The sentence tables of the context module on parses of the built-in
// dictionary: every parse a word's records give (normal form and tag from
// its paradigm), in record order, as the dictionary lookup makes them.
#include <gtest/gtest.h>

#include <sstream>

#include "morphology/analysis/context_rules.h"
#include "morphology/data/embedded_data.h"
#include "morphology/dictionary/dawg_record_dawg.h"
#include "morphology/dictionary/dictionary_tables.h"
#include "morphology/dictionary/paradigm.h"

namespace morph::context {
namespace {

class BuiltInParses {
 public:
  BuiltInParses()
      : tables_(*DictionaryTables::embedded()),
        paradigms_(*Paradigms::embedded(tables_)),
        words_(*dawg::WordDawg::from_bytes(embedded_data().words, "<memory>/words.dawg")) {}

  // The parses of `word` (with its е/ё spellings), without repeated (normal
  // form, tag) pairs.
  std::vector<Parse> parses(std::string_view word) const {
    std::vector<Parse> out;
    auto matches = words_.get_with_yo(word);
    if (!matches.ok()) return out;
    const std::vector<std::string>& prefixes = tables_.metadata.compile_options.paradigm_prefixes;
    for (const auto& match : *matches) {
      for (const auto& record : match.records) {
        const Paradigm& paradigm = paradigms_[record.paradigm];
        const ParadigmForm& form = paradigm.forms[record.form];
        const std::string& prefix = prefixes[form.prefix];
        const std::string& suffix = tables_.suffixes[form.suffix];
        const std::string stem = match.spelling.substr(prefix.size(), match.spelling.size() - prefix.size() - suffix.size());
        const ParadigmForm& first = paradigm.forms.front();
        const std::string normal = prefixes[first.prefix] + stem + tables_.suffixes[first.suffix];
        Parse parse = Parse::from_paradigm(std::string(word), normal, tables_.tags[form.tag], stem, 1.0,
                                           record.paradigm, record.form);
        const bool seen = std::any_of(out.begin(), out.end(), [&](const Parse& p) {
          return p.normal_form == parse.normal_form && p.tag == parse.tag;
        });
        if (!seen) out.push_back(std::move(parse));
      }
    }
    return out;
  }

  // The sentence split at spaces, with each token's parses.
  std::pair<Words, Candidates> sentence(const std::string& text) const {
    Words words;
    Candidates candidates;
    std::stringstream in(text);
    for (std::string token; in >> token;) {
      words.push_back(token);
      candidates.push_back(parses(token));
    }
    return {words, candidates};
  }

 private:
  DictionaryTables tables_;
  Paradigms paradigms_;
  dawg::WordDawg words_;
};

const BuiltInParses& built_in() {
  static const BuiltInParses parses;
  return parses;
}

// The decision at `index`, as normal form and part of speech of the chosen
// reading ("" when none is chosen), with its status.
std::pair<std::string, DecisionStatus> decide_at(const std::string& text, std::size_t index) {
  auto [words, candidates] = built_in().sentence(text);
  ContextDecision decision = decision::decide(candidates.at(index), rules::evaluate(words, candidates, index));
  return {decision.chosen ? decision.chosen->normal_form + " " + decision.chosen->pos : "", decision.status};
}

TEST(ContextDictionaryTest, SentencesOfTheRulesChooseTheirReadings) {
  struct Case {
    const char* sentence;
    std::size_t index;
    const char* chosen;
    DecisionStatus status;
  };
  const Case cases[] = {
      // «мыла» is the verb after a subject, the noun after a preposition.
      {"мама мыла", 1, "мыть VERB", DecisionStatus::Decided},
      {"мама не мыла", 2, "", DecisionStatus::Unsupported},
      {"без мыла", 1, "мыло NOUN", DecisionStatus::Decided},
      // «стали»: the verb after a subject that agrees, else a genitive noun.
      {"они стали", 1, "стать VERB", DecisionStatus::Decided},
      {"мама стали", 1, "сталь NOUN", DecisionStatus::Decided},
      {"для стали", 1, "сталь NOUN", DecisionStatus::Decided},
      {"я хочу спать", 1, "хотеть VERB", DecisionStatus::Decided},
      {"я хочу спать", 2, "спать INFN", DecisionStatus::Decided},
      {"мама хотела читать", 2, "читать INFN", DecisionStatus::Decided},
      {"пришла весна", 1, "весна NOUN", DecisionStatus::Decided},
      {"в доме есть кошка", 3, "кошка NOUN", DecisionStatus::Decided},
      {"на столе есть книга .", 3, "книга NOUN", DecisionStatus::Decided},
      {"читай книгу", 0, "читать VERB", DecisionStatus::Decided},
      {"два стола", 1, "стол NOUN", DecisionStatus::Decided},
      {"новый дом", 1, "дом NOUN", DecisionStatus::Decided},
      // The surname «Красный» makes the word no longer only a modifier.
      {"красный дом", 1, "дом NOUN", DecisionStatus::SingleReading},
      {"будет читать книгу", 1, "читать INFN", DecisionStatus::Decided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sentence) + " @" + std::to_string(c.index));
    auto [chosen, status] = decide_at(c.sentence, c.index);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ContextDictionaryTest, TheRulesThatHoldOnDictionaryParses) {
  auto [words, candidates] = built_in().sentence("в доме есть кошка");
  std::vector<CandidateSupport> support = rules::evaluate(words, candidates, 3);
  ASSERT_EQ(support.size(), 1u);
  EXPECT_EQ(support[0].rules, (std::vector<ContextRule>{ContextRule::InvertedSubject, ContextRule::LocativeExistence}));
  EXPECT_EQ(support[0].score, 6u);

  auto [two_words, two_candidates] = built_in().sentence("два стола");
  for (const CandidateSupport& s : rules::evaluate(two_words, two_candidates, 1)) {
    const Tag& tag = two_candidates[1][s.candidate].tag;
    EXPECT_EQ(s.score, tag.contains("gent") && tag.contains("sing") ? 4u : 0u) << tag;
  }
}

}  // namespace
}  // namespace morph::context
