/*
 * Judges one parse of a word by the tokens and parse lists around it, answering yes or no and
 * changing nothing. Tokens are read for "не" and punctuation, parse lists for grammar, and both
 * use the same positions, so `words` and `candidates` must run in parallel. Neighbours are mostly
 * tested in two steps: `all_pos` requires every reading to be of the right part of speech, then
 * one reading with the right grammemes is enough. `inverted_subject` and `infinitive_governed`
 * both build on `governs` and `has_subject`.
 */
#include "morphology/analysis/context_constructions.h"

#include <algorithm>

#include "morphology/analysis/context_agreement.h"

namespace morph::context {

using agreement::all_pos;
using agreement::has_any;
using agreement::holds;
using agreement::subject_agreement;

namespace {

bool one_of(std::string_view text, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Punctuation that may stand before a clause, and after the noun of an
// existence sentence.
bool before_clause(std::string_view token) { return one_of(token, {".", "!", "?", ";", ":"}); }
// A colon may open a clause but does not close an existence sentence, so it is missing here. The
// empty token is in neither list; callers handle the sentence's edges by index.
bool after_noun(std::string_view token) { return one_of(token, {".", "!", "?", ";"}); }

}  // namespace

std::string_view token_at(const Words& words, std::size_t position) {
  return position < words.size() ? std::string_view(words[position]) : std::string_view();
}

const std::vector<Parse>& parses_at(const Candidates& candidates, std::size_t position) {
  // The function returns a reference, so the empty list must outlive the call.
  static const std::vector<Parse> kNone;
  return position < candidates.size() ? candidates[position] : kNone;
}

bool governs(const Parse& verb, const Parse& infinitive) {
  // The indicative is required first, so an imperative or a parse without a mood governs nothing,
  // whatever its normal form.
  if (!holds(verb, "indc")) return false;
  if (verb.normal_form == "быть") return holds(verb, "futr") && holds(infinitive, "impf");
  return one_of(verb.normal_form,
                {"мочь", "смочь", "хотеть", "начать", "начинать", "пытаться", "перестать", "продолжать"});
}

namespace constructions {

bool has_subject(const Words& words, const Candidates& candidates, std::size_t position, const Parse& verb) {
  if (position == 0) return false;
  std::size_t j = position - 1;
  if (token_at(words, j) == "не") {
    if (j == 0) return false;
    // `j` was not 0, so `position` is at least 2 and the subtraction cannot wrap. A second "не" is
    // not skipped.
    j = position - 2;
  }
  const std::vector<Parse>& list = parses_at(candidates, j);
  // A word that could also be something other than a noun or pronoun is not trusted as a subject,
  // even when one of its readings agrees.
  return all_pos(list, {"NOUN", "NPRO"}) &&
         std::any_of(list.begin(), list.end(), [&](const Parse& p) { return subject_agreement(p, verb); });
}

bool inverted_subject(const Words& words, const Candidates& candidates, std::size_t index, const Parse& c) {
  if (index == 0 || c.tag.pos() != "NOUN") return false;
  const std::vector<Parse>& previous = parses_at(candidates, index - 1);
  if (!all_pos(previous, {"VERB"})) return false;
  const std::vector<Parse>& own = parses_at(candidates, index);
  for (const Parse& r : previous) {
    // The verb stands at `index - 1`. If it already has a subject in front, as in «мама пришла
    // весна», the noun after it is not taken as a second one.
    if (!subject_agreement(c, r) || has_subject(words, candidates, index - 1, r)) continue;
    // A governing verb followed by a word that may be its infinitive does
    // not take that word as its subject.
    const bool governed_infinitive = std::any_of(
        own.begin(), own.end(), [&](const Parse& s) { return s.tag.pos() == "INFN" && governs(r, s); });
    // One verb reading that agrees and does not claim the word as its infinitive is enough; a
    // blocked reading just passes the turn to the next.
    if (!governed_infinitive) return true;
  }
  return false;
}

bool infinitive_governed(const Words& words, const Candidates& candidates, std::size_t index, const Parse& c) {
  if (c.tag.pos() != "INFN" || index == 0) return false;
  std::size_t i = index - 1;
  if (token_at(words, i) == "не") {
    if (i == 0) return false;
    i = index - 2;
  }
  const std::vector<Parse>& list = parses_at(candidates, i);
  if (list.empty()) return false;
  for (const Parse& r : list) {
    if (r.tag.pos() != "VERB" || !governs(r, c)) continue;
    // With a subject in front, the verb word may have readings of other parts of speech; the tests
    // below are stricter because that support is absent.
    if (has_subject(words, candidates, i, r)) return true;
    if (!all_pos(list, {"VERB"})) continue;
    // First and second person forms imply their subject, so «могу читать» needs no written one,
    // while «может читать» does.
    if (holds(r, "1per") || holds(r, "2per")) return true;
    if (r.normal_form == "быть") {
      // The compound future without a subject: «будет читать книгу».
      const std::vector<Parse>& next = parses_at(candidates, index + 1);
      // The next word must be able to be the direct object. A genitive reading anywhere in its
      // list makes that doubtful and rejects it, and at the end of the sentence the empty list
      // fails `all_pos`.
      if (holds(c, "tran") && all_pos(next, {"NOUN", "NPRO"}) &&
          std::any_of(next.begin(), next.end(), [](const Parse& p) { return holds(p, "accs"); }) &&
          std::none_of(next.begin(), next.end(), [](const Parse& p) { return has_any(p, {"gent", "gen2"}); })) {
        return true;
      }
    }
  }
  return false;
}

bool imperative_with_object(const Words& words, const Candidates& candidates, std::size_t index, const Parse& c) {
  if (c.tag.pos() != "VERB" || !holds(c, "impr") || !holds(c, "tran")) return false;
  std::size_t k = index;
  // `k` is where the clause would start. For ".", "не", "читай" with `index` 2 it becomes 1, so
  // the full stop at 0 is what gets tested; at 0 the sentence itself starts the clause.
  if (index > 0 && token_at(words, index - 1) == "не") k = index - 1;
  if (k > 0 && !before_clause(token_at(words, k - 1))) return false;
  if (index + 1 >= candidates.size()) return false;
  const std::vector<Parse>& next = candidates[index + 1];
  // At least one reading must be accusative and every reading nominative or accusative. Separate
  // "nomn" and "accs" readings pass; "gent" beside "accs" fails.
  if (!all_pos(next, {"NOUN", "NPRO"}) ||
      std::none_of(next.begin(), next.end(), [](const Parse& p) { return holds(p, "accs"); }) ||
      !std::all_of(next.begin(), next.end(), [](const Parse& p) { return has_any(p, {"nomn", "accs"}); })) {
    return false;
  }
  // The word may rather be a modifier of the next one.
  for (const Parse& own : parses_at(candidates, index)) {
    if (own.tag.pos() != "ADJF" && own.tag.pos() != "PRTF") continue;
    for (const Parse& n : next) {
      // A single adjective or participle reading that agrees with any reading of the next word is
      // enough to give up the imperative.
      if (agreement::nominal_agreement(own, n)) return false;
    }
  }
  return true;
}

}  // namespace constructions

namespace phrases {

bool numeral_agreement(const Candidates& candidates, std::size_t index, const Parse& c) {
  if (index == 0 || c.tag.pos() != "NOUN") return false;
  const std::vector<Parse>& previous = parses_at(candidates, index - 1);
  if (!all_pos(previous, {"NUMR"})) return false;
  for (const Parse& q : previous) {
    // Other numerals are skipped, not refused, so a later reading of the same word can still
    // support the noun.
    if (!one_of(q.normal_form, {"два", "три", "четыре"})) continue;
    bool supports;
    if (has_any(q, {"nomn", "accs"})) {
      // Among these numerals only "два" has a separate feminine form («две»), so the test is
      // whether both sides are feminine or both are not. A neuter numeral thus fits a masculine
      // noun, and a numeral without gender fits any.
      const bool gender = q.normal_form != "два" || !has_any(q, {"masc", "femn", "neut"}) ||
                          holds(q, "femn") == holds(c, "femn");
      // «Два стола» takes the genitive singular, but an animate accusative such as «трёх котов»
      // takes the genitive plural.
      const std::string_view number = holds(q, "accs") && holds(q, "anim") ? "plur" : "sing";
      supports = gender && holds(c, "gent") && holds(c, number);
    } else {
      static const std::initializer_list<std::string_view> kOblique = {"gent", "datv", "ablt", "loct"};
      // In the oblique cases numeral and noun share the case and the noun is plural, as in «трём
      // столам».
      supports = holds(c, "plur") && std::any_of(kOblique.begin(), kOblique.end(),
                                                 [&](std::string_view k) { return holds(q, k) && holds(c, k); });
    }
    if (supports) return true;
  }
  return false;
}

bool locative_existence(const Words& words, const Candidates& candidates, std::size_t index, const Parse& c) {
  if (c.tag.pos() != "NOUN" || !holds(c, "nomn") || index < 3) return false;
  // The four words fill `index - 3` to `index`, so at 3 they open the sentence and there is no
  // earlier token to test.
  if (index > 3 && !before_clause(token_at(words, index - 4))) return false;
  if (index + 1 < words.size() && !after_noun(token_at(words, index + 1))) return false;
  const std::vector<Parse>& preposition = parses_at(candidates, index - 3);
  // One matching reading is enough for the preposition, unlike the place and the verb, whose
  // readings must all be of one part of speech.
  if (std::none_of(preposition.begin(), preposition.end(), [](const Parse& p) {
        return p.tag.pos() == "PREP" && (p.normal_form == "в" || p.normal_form == "на");
      })) {
    return false;
  }
  const std::vector<Parse>& place = parses_at(candidates, index - 2);
  if (!all_pos(place, {"NOUN"}) ||
      std::none_of(place.begin(), place.end(), [](const Parse& p) { return has_any(p, {"loct", "loc2"}); })) {
    return false;
  }
  const std::vector<Parse>& verb = parses_at(candidates, index - 1);
  return all_pos(verb, {"VERB"}) && std::any_of(verb.begin(), verb.end(), [&](const Parse& p) {
           return p.normal_form == "быть" && holds(p, "indc") && subject_agreement(c, p);
         });
}

}  // namespace phrases

}  // namespace morph::context
