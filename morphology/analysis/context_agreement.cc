/*
 * Decides from grammeme sets whether two parses can stand together. Everything rests on `holds`, a
 * binary search in one set; `has_any` and `compatible` ask it about groups of codes, and the
 * agreement tests combine the answers over case, number, gender and person. A parse with no code
 * of a group fits any value of it, so missing grammemes do not reject a pair, except that a
 * subject must hold "nomn".
 */
#include "morphology/analysis/context_agreement.h"

#include <algorithm>

namespace morph::context::agreement {
namespace {

// Codes match only themselves: "gent" against "gen2" is a conflict, although both are in this
// group.
const Codes kCases = {"nomn", "gent", "datv", "accs", "ablt", "loct", "gen2", "loc2", "acc2", "voct"};
const Codes kNumbers = {"sing", "plur"};
const Codes kGenders = {"masc", "femn", "neut"};
const Codes kPersons = {"1per", "2per", "3per"};

// Compatible in a group: one of them holds no code of it, or both hold one.
bool compatible(const Parse& a, const Parse& b, Codes group) {
  if (!has_any(a, group) || !has_any(b, group)) return true;
  return std::any_of(group.begin(), group.end(), [&](std::string_view code) { return holds(a, code) && holds(b, code); });
}

}  // namespace

bool holds(const Parse& parse, std::string_view code) {
  const std::vector<std::string>& set = parse.tag.grammemes();
  // The binary search needs the grammemes sorted in byte order; in an unsorted set it could miss a
  // code that is there.
  auto it = std::lower_bound(set.begin(), set.end(), code,
                             [](const std::string& g, std::string_view c) { return std::string_view(g) < c; });
  return it != set.end() && *it == code;
}

bool all_pos(const std::vector<Parse>& parses, Codes pos) {
  // std::all_of is true for an empty list, so emptiness is excluded first and a word without
  // parses matches no part of speech.
  return !parses.empty() && std::all_of(parses.begin(), parses.end(), [&](const Parse& p) {
    return std::find(pos.begin(), pos.end(), std::string_view(p.tag.pos())) != pos.end();
  });
}

bool has_any(const Parse& parse, Codes codes) {
  return std::any_of(codes.begin(), codes.end(), [&](std::string_view code) { return holds(parse, code); });
}

bool has_any(const Parse& parse, const std::vector<std::string_view>& codes) {
  return std::any_of(codes.begin(), codes.end(), [&](std::string_view code) { return holds(parse, code); });
}

std::vector<std::string_view> preposition_cases(std::string_view preposition) {
  if (preposition == "в" || preposition == "на") return {"accs", "loct", "loc2"};
  if (preposition == "к") return {"datv"};
  for (std::string_view genitive : {"у", "до", "от", "без", "для", "около", "возле", "после"}) {
    if (preposition == genitive) return {"gent"};
  }
  if (preposition == "из") return {"gent", "gen2"};
  if (preposition == "над" || preposition == "перед") return {"ablt"};
  return {};
}

bool nominal_agreement(const Parse& a, const Parse& b) {
  if (!compatible(a, b, kCases) || !compatible(a, b, kNumbers)) return false;
  // Russian plurals do not distinguish gender, so "plur" on either side lifts the gender test.
  if (!holds(a, "plur") && !holds(b, "plur") && !compatible(a, b, kGenders)) return false;
  return true;
}

bool subject_agreement(const Parse& subject, const Parse& verb) {
  if (!holds(subject, "nomn") || holds(verb, "impr")) return false;
  // A noun usually carries no person code and would pass `compatible` with any person, so first
  // and second person are refused explicitly.
  if (subject.tag.pos() == "NOUN" && (holds(verb, "1per") || holds(verb, "2per"))) return false;
  if (!compatible(subject, verb, kNumbers)) return false;
  // Russian past forms show gender instead of person; a plural past without a gender code fits
  // every subject gender.
  return holds(verb, "past") ? compatible(subject, verb, kGenders) : compatible(subject, verb, kPersons);
}

}  // namespace morph::context::agreement
