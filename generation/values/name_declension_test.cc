#include "generation/values/name_declension.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/case_map.h"
#include "base/trim.h"

namespace transformers {
namespace {

using ::morph::DictionaryError;
using ::morph::InflectionError;
using ::morph::Parse;
using ::morph::Tag;

// A dictionary of a few words: each parse names its case forms directly.
class FakeAnalyzer : public ::morph::MorphAnalyzer {
 public:
  void add(const std::string& word, Tag tag, std::map<std::string, std::string> forms) {
    Parse p = Parse::from_paradigm(word, word, std::move(tag), word, 1.0, 0, 0);
    forms_[key(p)] = std::move(forms);
    parses_[word].push_back(std::move(p));
  }

  base::Result<std::vector<Parse>, DictionaryError> parse(std::string_view word) const override {
    std::string lower = base::to_lower(base::trim_view(word));
    if (lower == "сбой") {
      return base::Err{DictionaryError(DictionaryError::ParseError{"<memory>/fake", "broken"})};
    }
    auto it = parses_.find(lower);
    return it == parses_.end() ? std::vector<Parse>() : it->second;
  }

  base::Result<std::optional<Parse>, InflectionError> inflect(
      const Parse& parse, const std::vector<std::string>& grammemes) const override {
    if (parse.word == "излом") return base::Err{InflectionError(InflectionError::IncompleteParadigm{})};
    auto forms = forms_.find(key(parse));
    if (forms == forms_.end() || grammemes.size() != 1) return std::optional<Parse>();
    auto form = forms->second.find(grammemes[0]);
    if (form == forms->second.end()) return std::optional<Parse>();
    Parse out = parse;
    out.word = form->second;
    return std::optional<Parse>(out);
  }

 private:
  static std::string key(const Parse& p) { return p.word + "|" + p.tag.to_string(); }
  std::map<std::string, std::vector<Parse>> parses_;
  std::map<std::string, std::map<std::string, std::string>> forms_;
};

FakeAnalyzer make_fake() {
  FakeAnalyzer fake;
  fake.add("иванов", Tag("NOUN", {"anim", "masc", "Surn", "sing", "nomn"}),
           {{"gent", "иванова"}, {"datv", "иванову"}, {"accs", "иванова"}});
  fake.add("иван", Tag("NOUN", {"anim", "masc", "Name", "sing", "nomn"}),
           {{"gent", "ивана"}, {"datv", "ивану"}, {"accs", "ивана"}});
  fake.add("иванович", Tag("NOUN", {"anim", "masc", "Patr", "sing", "nomn"}),
           {{"gent", "ивановича"}, {"datv", "ивановичу"}, {"accs", "ивановича"}});
  // The best parse of "петрова" is a man's surname in the genitive.
  fake.add("петрова", Tag("NOUN", {"anim", "masc", "Surn", "sing", "gent"}),
           {{"gent", "петрова"}, {"datv", "петрову"}, {"accs", "петрова"}});
  fake.add("петрова", Tag("NOUN", {"anim", "femn", "Surn", "sing", "nomn"}),
           {{"gent", "петровой"}, {"datv", "петровой"}, {"accs", "петрову"}});
  fake.add("анна", Tag("NOUN", {"anim", "femn", "Name", "sing", "nomn"}),
           {{"gent", "анны"}, {"datv", "анне"}, {"accs", "анну"}});
  fake.add("сергеевна", Tag("NOUN", {"anim", "femn", "Patr", "sing", "nomn"}),
           {{"gent", "сергеевны"}, {"datv", "сергеевне"}, {"accs", "сергеевну"}});
  // A first name whose best parse is a man's, and a woman's patronymic.
  fake.add("саша", Tag("NOUN", {"anim", "masc", "Name", "sing", "nomn"}),
           {{"gent", "саши"}, {"datv", "саше"}});
  fake.add("шевчук", Tag("NOUN", {"anim", "masc", "Surn", "sing", "nomn"}),
           {{"gent", "шевчука"}});
  fake.add("шевчук", Tag("NOUN", {"anim", "ms-f", "Surn", "Fixd", "sing", "nomn"}),
           {{"gent", "шевчук"}});
  fake.add("излом", Tag("NOUN", {"inan", "masc", "sing", "nomn"}), {{"gent", "излома"}});
  return fake;
}

const FakeAnalyzer& analyzer() {
  static const FakeAnalyzer fake = make_fake();
  return fake;
}

TEST(NameDeclensionTest, DeclinesEachWord) {
  struct Case {
    std::string value;
    std::string case_code;
    std::string declined;
  };
  const std::vector<Case> cases = {
      {"Иванов Иван Иванович", "gent", "Иванова Ивана Ивановича"},
      {"Иванов Иван Иванович", "datv", "Иванову Ивану Ивановичу"},
      {"ИВАНОВ", "gent", "Иванова"},
      {"иванов", "gent", "иванова"},
      {"  Иванов \u00A0 Иван\t", "gent", "Иванова Ивана"},
      {"   ", "gent", ""},
      // Unknown words, analysis failures, inflection failures and missing
      // forms leave the word as written.
      {"Иванов Xyz", "gent", "Иванова Xyz"},
      {"Сбой Иван", "gent", "Сбой Ивана"},
      {"Излом Иван", "gent", "Излом Ивана"},
      {"Саша", "ablt", "Саша"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.case_code);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, c.case_code), c.declined);
  }
}

TEST(NameDeclensionTest, KeepsTheWholeNameInOneGender) {
  struct Case {
    std::string value;
    std::string case_code;
    std::string declined;
  };
  const std::vector<Case> cases = {
      // The patronymic decides; the surname's feminine parse is declined.
      {"Петрова Анна Сергеевна", "gent", "Петровой Анны Сергеевны"},
      {"Петрова Анна Сергеевна", "accs", "Петрову Анну Сергеевну"},
      // Without a patronymic the first name decides.
      {"Анна Петрова", "datv", "Анне Петровой"},
      // The patronymic outweighs a first name whose best parse is a man's.
      {"Петрова Саша Сергеевна", "gent", "Петровой Саши Сергеевны"},
      // A parse of common gender agrees with either.
      {"Шевчук Анна", "gent", "Шевчук Анны"},
      // No first name or patronymic: the best parse.
      {"Петрова", "gent", "Петрова"},
      {"Шевчук", "gent", "Шевчука"},
      // A man's name keeps the masculine parses.
      {"Петрова Иван Иванович", "datv", "Петрову Ивану Ивановичу"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.case_code);
    EXPECT_EQ(decline_fio(&analyzer(), c.value, c.case_code), c.declined);
  }
}

TEST(NameDeclensionTest, WithoutAnalyserValueIsUnchanged) {
  EXPECT_EQ(decline_fio(nullptr, "  Иванов   Иван ", "gent"), "  Иванов   Иван ");
}

}  // namespace
}  // namespace transformers
