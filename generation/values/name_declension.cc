#include "generation/values/name_declension.h"

#include <memory>
#include <optional>
#include <vector>

#include "base/panic.h"
#include "generation/values/unicode_text.h"

namespace transformers {

namespace {

using ::morph::MorphAnalyzer;
using ::morph::Parse;

std::vector<std::string> split_words(std::string_view value) {
  std::vector<std::string> words;
  std::string word;
  for (char32_t c : values::code_points(value)) {
    if (values::is_white_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += values::utf8(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The gender of the best parse of the first word tagged `marker`, when that
// gender is masculine or feminine.
std::optional<std::string> gender_of(const std::vector<std::vector<Parse>>& parses,
                                     std::string_view marker) {
  for (const std::vector<Parse>& word : parses) {
    if (word.empty() || !word.front().tag.contains(marker)) continue;
    std::optional<std::string> gender = word.front().tag.gender();
    if (gender == "masc" || gender == "femn") return gender;
  }
  return std::nullopt;
}

bool agrees(const Parse& parse, const std::string& gender) {
  return parse.tag.gender() == gender || parse.tag.contains("ms-f");
}

}  // namespace

const MorphAnalyzer* morph() {
  static const std::unique_ptr<MorphAnalyzer> cell = []() -> std::unique_ptr<MorphAnalyzer> {
    // A broken built-in dictionary panics; the panic hook has recorded it,
    // and names are then declined by nobody for the rest of the process.
    try {
      return MorphAnalyzer::default_analyzer();
    } catch (const base::PanicError&) {
      return nullptr;
    }
  }();
  return cell.get();
}

std::string decline_fio(std::string_view value, std::string_view case_code) {
  return decline_fio(morph(), value, case_code);
}

std::string decline_fio(const MorphAnalyzer* analyzer, std::string_view value,
                        std::string_view case_code) {
  if (analyzer == nullptr) return std::string(value);
  const std::vector<std::string> words = split_words(value);
  std::vector<std::vector<Parse>> parses;
  for (const std::string& word : words) {
    auto found = analyzer->parse(word);
    parses.push_back(found ? std::move(found).value() : std::vector<Parse>());
  }
  std::optional<std::string> gender = gender_of(parses, "Patr");
  if (!gender) gender = gender_of(parses, "Name");

  const std::vector<std::string> grammemes = {std::string(case_code)};
  // One word from its parses: the first of the name's gender, inflected;
  // the word as written when that fails.
  auto decline_word = [&](const std::string& word, const std::vector<Parse>& word_parses) {
    if (word_parses.empty()) return word;
    const Parse* chosen = &word_parses.front();
    if (gender) {
      for (const Parse& p : word_parses) {
        if (agrees(p, *gender)) {
          chosen = &p;
          break;
        }
      }
    }
    auto form = analyzer->inflect(*chosen, grammemes);
    if (!form || !form->has_value()) return word;
    std::string result = (*form)->word;
    std::vector<char32_t> original = values::code_points(word);
    if (values::is_uppercase(original.front())) result = values::upper_first(result);
    return result;
  };
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string result;
    const bool compound = words[i].find('-') != std::string::npos && !parses[i].empty() &&
                          !parses[i].front().paradigm.has_value();
    if (compound) {
      // A double surname or name the dictionary does not hold
      // ("Петров-Водкин", "Анна-Мария"): each part declines on its own.
      std::string_view rest = words[i];
      while (true) {
        const size_t hyphen = rest.find('-');
        const std::string part(rest.substr(0, hyphen));
        std::vector<Parse> part_parses;
        if (!part.empty()) {
          auto found = analyzer->parse(part);
          if (found) part_parses = std::move(found).value();
        }
        result += decline_word(part, part_parses);
        if (hyphen == std::string_view::npos) break;
        result += '-';
        rest.remove_prefix(hyphen + 1);
      }
    } else {
      result = decline_word(words[i], parses[i]);
    }
    if (!out.empty()) out += ' ';
    out += result;
  }
  return out;
}

}  // namespace transformers
