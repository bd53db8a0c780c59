/*
 * Rebuilds the forms of a parse's paradigm by joining affix texts to its stem, and picks one of
 * them by grammeme codes. inflect takes the list from lexeme, filters it by the required codes and
 * scores what is left against the source tag; an error from lexeme is passed on unchanged. Number
 * agreement is separate and works on the last two decimal digits alone.
 */
#include "morphology/analysis/inflection.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace morph::inflection {
namespace {

constexpr std::string_view kParticles[] = {"с", "ка", "то", "де", "тко", "тка", "ста", "таки"};

// "-" and the particle after the last hyphen of `normal_form`, or empty.
std::string particle_tail(std::string_view normal_form) {
  // Only the last hyphen counts and the text after it must match whole: "иван-то-таки" gives
  // "-таки", "иван-нибудь" gives nothing.
  const std::size_t hyphen = normal_form.rfind('-');
  if (hyphen == std::string_view::npos) return std::string();
  const std::string_view after = normal_form.substr(hyphen + 1);
  for (std::string_view particle : kParticles) {
    if (after == particle) return std::string(normal_form.substr(hyphen));
  }
  return std::string();
}

// True for an empty set, so an empty request admits every form.
bool carries(const Tag& tag, const GrammemeSet& codes) {
  return std::all_of(codes.begin(), codes.end(), [&](const std::string& code) { return tag.contains(code); });
}

// The part of speech and the grammemes of `tag` as one set.
GrammemeSet codes_of(const Tag& tag) {
  GrammemeSet out(tag.grammemes().begin(), tag.grammemes().end());
  out.insert(tag.pos());
  return out;
}

double similarity(const GrammemeSet& source, const Tag& candidate) {
  const GrammemeSet target = codes_of(candidate);
  std::size_t shared = 0;
  for (const std::string& code : source) shared += target.count(code);
  // Codes held by just one side. For {NOUN, sing, nomn} against {NOUN, sing, gent}, 2 are shared
  // and 3 + 3 - 4 = 2 differ, giving 1.8; {NOUN, plur, gent} shares 1, differs in 4 and gets 0.6.
  const std::size_t differing = source.size() + target.size() - 2 * shared;
  return static_cast<double>(shared) - 0.1 * static_cast<double>(differing);
}

}  // namespace

namespace lexeme {

base::Result<std::vector<Parse>, InflectionError> lexeme(const DictionaryAnalyzer& dictionary, const Parse& parse) {
  if (!parse.stem) {
    if (parse.paradigm || parse.form) return base::Err{InflectionError(InflectionError::IncompleteParadigm{})};
    return std::vector<Parse>{Parse::synthetic(parse.word, parse.normal_form, parse.tag, parse.score)};
  }
  if (!parse.paradigm) return base::Err{InflectionError(InflectionError::IncompleteParadigm{})};
  const Paradigms& paradigms = dictionary.paradigms();
  if (*parse.paradigm >= paradigms.size()) {
    return base::Err{InflectionError(InflectionError::ParadigmOutOfRange{*parse.paradigm, paradigms.size()})};
  }
  const Paradigm& paradigm = paradigms[*parse.paradigm];
  // The form number is optional and only checked; the list below is built from every form whatever
  // its value.
  if (parse.form && *parse.form >= paradigm.forms.size()) {
    return base::Err{
        InflectionError(InflectionError::FormOutOfRange{*parse.paradigm, *parse.form, paradigm.forms.size()})};
  }
  const std::string& stem = *parse.stem;
  const ParadigmForm& first = paradigm.forms[0];
  std::string own_normal = form_text(dictionary.prefix_text(first), stem, dictionary.suffix_text(first));
  std::string tail = particle_tail(parse.normal_form);
  // Without this, a paradigm whose own normal form ends in the particle would get it twice. For
  // "иван-то" built on "иван" the tail stays, and the dative becomes "ивану-то".
  if (!tail.empty() && own_normal.ends_with(tail)) tail.clear();
  const std::string normal_form = own_normal + tail;

  std::vector<Parse> out;
  out.reserve(paradigm.forms.size());
  for (std::size_t i = 0; i < paradigm.forms.size(); ++i) {
    const ParadigmForm& f = paradigm.forms[i];
    out.push_back(Parse::from_paradigm(form_text(dictionary.prefix_text(f), stem, dictionary.suffix_text(f)) + tail,
                                       normal_form, dictionary.tables().tags[f.tag], stem, parse.score,
                                       *parse.paradigm, static_cast<std::uint16_t>(i)));
  }
  return out;
}

}  // namespace lexeme

namespace select {

base::Result<std::optional<Parse>, InflectionError> inflect(const DictionaryAnalyzer& dictionary, const Parse& parse,
                                                           const GrammemeSet& required) {
  auto forms = lexeme::lexeme(dictionary, parse);
  if (!forms.ok()) return base::Err{std::move(forms).error()};
  // These point into the list owned by forms, which stays unchanged until the chosen parse is
  // copied out.
  std::vector<const Parse*> candidates;
  auto gather = [&](const GrammemeSet& codes) {
    for (const Parse& p : *forms) {
      if (carries(p.tag, codes)) candidates.push_back(&p);
    }
  };
  gather(required);
  if (candidates.empty()) {
    // Runs only when the exact codes matched nothing, and gathers again only if the mapping
    // changed the set: "gen2" gets a second try, "Supr" does not.
    const GrammemeSet fixed = Tag::fix_rare_cases(required);
    if (fixed != required) gather(fixed);
  }
  if (candidates.empty()) return std::optional<Parse>();
  const GrammemeSet source = codes_of(parse.tag);
  const Parse* best = nullptr;
  // Scores can be negative, as with no shared codes and 6 differing (-0.6). Starting at minus
  // infinity lets the first candidate always be taken, so best is set after the loop.
  double best_similarity = -std::numeric_limits<double>::infinity();
  for (const Parse* candidate : candidates) {
    const double s = similarity(source, candidate->tag);
    if (s > best_similarity) {
      best_similarity = s;
      best = candidate;
    }
  }
  return std::optional<Parse>(*best);
}

}  // namespace select

namespace agreement {

std::pair<std::string, std::string> grammemes(std::int64_t number) {
  std::int64_t d = number % 10, h = number % 100;
  // The remainder of a negative number is zero or negative in C++. For -9 the values become 1 and
  // 91, giving "sing", "nomn". Shifting the remainders instead of negating the number also keeps
  // the smallest int64 from overflowing.
  if (d < 0) d += 10;
  if (h < 0) h += 100;
  if (d == 1 && h != 11) return {"sing", "nomn"};
  if (d >= 2 && d <= 4 && !(h >= 10 && h <= 19)) return {"sing", "gent"};
  return {"plur", "gent"};
}

}  // namespace agreement

}  // namespace morph::inflection
