/*
 * Checks each construction rule on short sentences given as parallel token and parse lists. Each
 * parse is written with just the grammemes its case needs, so the result depends on the rule and
 * not on a dictionary. Cases usually start from an accepted sentence and change one thing: a
 * token, a reading or a grammeme. Where the tokens do not matter to a rule, a filler such as "x"
 * stands in their place.
 */
#include "morphology/analysis/context_constructions.h"

#include <gtest/gtest.h>

#include "morphology/analysis/context_test_parses.h"

namespace morph::context {
namespace {

const Parse kMama = P("NOUN", {"nomn", "sing", "femn"}, "мама");
const Parse kWashed = P("VERB", {"sing", "femn", "past", "indc"}, "мыть");

TEST(ContextConstructionsTest, HasSubject) {
  // From position 2 the "не" at 1 is skipped and the noun at 0 becomes the subject.
  EXPECT_TRUE(constructions::has_subject({"мама", "не", "мыла"}, {{kMama}, {P("PRCL", {})}, {kWashed}}, 2, kWashed));
  // Nothing stands before the "не", so the step back ends without a subject.
  EXPECT_FALSE(constructions::has_subject({"не", "мыла"}, {{P("PRCL", {})}, {kWashed}}, 1, kWashed));
  // The added verb reading makes the first word ambiguous, which is enough to refuse it as a
  // subject.
  EXPECT_FALSE(constructions::has_subject({"мама", "мыла"}, {{kMama, P("VERB", {})}, {kWashed}}, 1, kWashed));
  // The capitalised "Не" is not recognised as the negation, so it is judged as the subject word
  // itself and its particle reading fails.
  EXPECT_FALSE(constructions::has_subject({"мама", "Не", "мыла"}, {{kMama}, {P("PRCL", {})}, {kWashed}}, 2, kWashed));
  EXPECT_FALSE(constructions::has_subject({"мыла"}, {{kWashed}}, 0, kWashed));
}

TEST(ContextConstructionsTest, InvertedSubject) {
  const Parse came = P("VERB", {"sing", "femn", "past", "indc"}, "прийти");
  const Parse spring = P("NOUN", {"nomn", "sing", "femn"}, "весна");
  EXPECT_TRUE(constructions::inverted_subject({"пришла", "весна"}, {{came}, {spring}}, 1, spring));
  // The verb already has a subject in front of it, so the noun behind it is not accepted.
  EXPECT_FALSE(constructions::inverted_subject({"мама", "пришла", "весна"}, {{kMama}, {came}, {spring}}, 2, spring));
  const Parse came_masc = P("VERB", {"sing", "masc", "past", "indc"}, "прийти");
  // The past is compared by gender, and "masc" against "femn" conflicts.
  EXPECT_FALSE(constructions::inverted_subject({"пришёл", "весна"}, {{came_masc}, {spring}}, 1, spring));
  const Parse pronoun = P("NPRO", {"nomn", "sing", "femn"});
  // Only a noun can be judged as the inverted subject; the pronoun is refused even though it
  // agrees.
  EXPECT_FALSE(constructions::inverted_subject({"пришла", "она"}, {{came}, {pronoun}}, 1, pronoun));

  // A governing verb before a word that may be its infinitive.
  const Parse can = P("VERB", {"sing", "3per", "pres", "indc"}, "мочь");
  const Parse noun = P("NOUN", {"nomn", "sing", "femn"});
  const Parse infinitive = P("INFN", {"impf"});
  // The infinitive reading of the same word blocks its noun reading, since the verb governs it.
  EXPECT_FALSE(constructions::inverted_subject({"может", "x"}, {{can}, {noun, infinitive}}, 1, noun));
  EXPECT_TRUE(constructions::inverted_subject({"может", "x"}, {{can}, {noun}}, 1, noun));
  const Parse can_no_mood = P("VERB", {"sing", "3per", "pres"}, "мочь");
  // Without "indc" the verb governs nothing, so the infinitive reading no longer stands in the
  // way.
  EXPECT_TRUE(constructions::inverted_subject({"может", "x"}, {{can_no_mood}, {noun, infinitive}}, 1, noun));
  const Parse will = P("VERB", {"sing", "3per", "futr", "indc"}, "быть");
  EXPECT_FALSE(constructions::inverted_subject({"будет", "x"}, {{will}, {noun, infinitive}}, 1, noun));
  // The future of "быть" takes an imperfective infinitive; a perfective one is not governed and
  // leaves the noun free.
  EXPECT_TRUE(constructions::inverted_subject({"будет", "x"}, {{will}, {noun, P("INFN", {"perf"})}}, 1, noun));
  const Parse knows = P("VERB", {"sing", "3per", "pres", "indc"}, "уметь");
  // "уметь" is not among the governing verbs, so the infinitive reading has no effect.
  EXPECT_TRUE(constructions::inverted_subject({"умеет", "x"}, {{knows}, {noun, infinitive}}, 1, noun));
}

TEST(ContextConstructionsTest, InfinitiveGoverned) {
  const Parse read = P("INFN", {"impf", "tran"}, "читать");
  const Parse wanted = P("VERB", {"sing", "femn", "past", "indc"}, "хотеть");
  // The subject before the verb is what decides; the infinitive has no object after it.
  EXPECT_TRUE(constructions::infinitive_governed({"мама", "хотела", "читать"}, {{kMama}, {wanted}, {read}}, 2, read));
  const Parse can_1 = P("VERB", {"sing", "1per", "pres", "indc"}, "мочь");
  const Parse can_3 = P("VERB", {"sing", "3per", "pres", "indc"}, "мочь");
  // The first person makes up for the missing subject, while the third person in the next check
  // does not.
  EXPECT_TRUE(constructions::infinitive_governed({"могу", "читать"}, {{can_1}, {read}}, 1, read));
  EXPECT_FALSE(constructions::infinitive_governed({"может", "читать"}, {{can_3}, {read}}, 1, read));
  // One "не" between verb and infinitive is stepped over, which leads from position 2 to the verb
  // at 0.
  EXPECT_TRUE(constructions::infinitive_governed({"могу", "не", "читать"}, {{can_1}, {P("PRCL", {})}, {read}}, 2, read));
  EXPECT_FALSE(constructions::infinitive_governed({"не", "читать"}, {{P("PRCL", {})}, {read}}, 1, read));

  const Parse will = P("VERB", {"sing", "3per", "futr", "indc"}, "быть");
  const Parse book = P("NOUN", {"accs", "sing", "inan"});
  struct Case {
    const char* what;
    Parse infinitive;
    std::vector<Parse> next;
    bool expected;
  };
  // The verb has no subject in these sentences, so the answer hangs on the infinitive and the word
  // after it. A perfective infinitive is already refused by `governs`; the other negative rows
  // fail the test for a direct object.
  const Case cases[] = {
      {"transitive with an object", read, {book}, true},
      {"perfective", P("INFN", {"perf", "tran"}), {book}, false},
      {"intransitive", P("INFN", {"impf", "intr"}), {book}, false},
      {"no next word", read, {}, false},
      {"accusative or genitive", read, {P("NOUN", {"accs"}), P("NOUN", {"gent"})}, false},
      {"pronoun", read, {P("NPRO", {"accs"})}, true},
      {"adjective", read, {P("ADJF", {"accs"})}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Words words = {"будет", "читать"};
    Candidates candidates = {{will}, {c.infinitive}};
    // An empty `next` stands for the end of the sentence: no token is added, so the rule looks one
    // position past both lists.
    if (!c.next.empty()) {
      words.push_back("x");
      candidates.push_back(c.next);
    }
    EXPECT_EQ(constructions::infinitive_governed(words, candidates, 1, c.infinitive), c.expected);
  }
}

TEST(ContextConstructionsTest, ImperativeWithObject) {
  const Parse read = P("VERB", {"sing", "impr", "excl", "tran"}, "читать");
  const Parse book = P("NOUN", {"accs", "sing", "femn"}, "книга");
  // Builds a sentence from the tokens before the imperative, the readings of the imperative's own
  // word and those of the next word; an empty `next` leaves the next word out.
  auto at = [&](Words before, std::vector<Parse> own, std::vector<Parse> next) {
    // The earlier tokens need parse lists to keep the positions aligned, but the rule reads just
    // their text.
    Candidates candidates(before.size(), std::vector<Parse>{P("PNCT", {})});
    Words words = before;
    words.push_back("читай");
    candidates.push_back(own);
    if (!next.empty()) {
      words.push_back("книгу");
      candidates.push_back(next);
    }
    // The imperative follows the earlier tokens, so their number is its index.
    return constructions::imperative_with_object(words, candidates, before.size(), read);
  };
  EXPECT_TRUE(at({}, {read}, {book}));
  for (const char* mark : {".", "!", "?", ";", ":"}) EXPECT_TRUE(at({mark}, {read}, {book})) << mark;
  // The negation belongs to the clause, so the mark before it is the one that counts.
  EXPECT_TRUE(at({".", "не"}, {read}, {book}));
  // The comparison takes the whole token, so ".." is refused although "." is accepted.
  for (const char* other : {",", "-", "..", "слово"}) EXPECT_FALSE(at({other}, {read}, {book})) << other;
  EXPECT_FALSE(at({}, {read}, {}));
  EXPECT_FALSE(at({}, {read}, {P("NOUN", {"nomn"})}));
  // The genitive reading spoils the object, while the nominative one in the next check is allowed
  // beside the accusative.
  EXPECT_FALSE(at({}, {read}, {P("NOUN", {"gent"}), P("NOUN", {"accs"})}));
  EXPECT_TRUE(at({}, {read}, {P("NOUN", {"nomn"}), P("NOUN", {"accs"})}));
  // Read as an adjective, the word agrees with the noun in case, number and gender, so it may be
  // its modifier. In the next check the case and gender differ, and the imperative stands.
  EXPECT_FALSE(at({}, {read, P("ADJF", {"accs", "sing", "femn"})}, {book}));
  EXPECT_TRUE(at({}, {read, P("ADJF", {"nomn", "sing", "masc"})}, {book}));
  const Parse intransitive = P("VERB", {"sing", "impr", "intr"});
  EXPECT_FALSE(constructions::imperative_with_object({"спи", "книгу"}, {{intransitive}, {book}}, 0, intransitive));
  const Parse indicative = P("VERB", {"sing", "pres", "tran"});
  // The verb is transitive and has its object, so the missing "impr" alone decides.
  EXPECT_FALSE(constructions::imperative_with_object({"читает", "книгу"}, {{indicative}, {book}}, 0, indicative));
}

TEST(ContextConstructionsTest, NumeralAgreement) {
  struct Case {
    const char* what;
    std::vector<Parse> numeral;
    Parse noun;
    bool expected;
  };
  // The nominative rows expect a genitive singular noun, the animate accusative and oblique rows a
  // plural one. "gen2" does not stand in for "gent". The feminine numeral fails with a noun that
  // has no gender, because only one side then holds "femn". "Два" with a capital fails because
  // normal forms are compared exactly.
  const Case cases[] = {
      {"два стола", {P("NUMR", {"nomn"}, "два")}, P("NOUN", {"gent", "sing", "masc"}), true},
      {"nominative plural", {P("NUMR", {"nomn"}, "два")}, P("NOUN", {"nomn", "plur"}), false},
      {"second genitive", {P("NUMR", {"nomn"}, "два")}, P("NOUN", {"gen2", "sing"}), false},
      {"две книги", {P("NUMR", {"nomn", "femn"}, "два")}, P("NOUN", {"gent", "sing", "femn"}), true},
      {"feminine numeral, noun without gender", {P("NUMR", {"nomn", "femn"}, "два")}, P("NOUN", {"gent", "sing"}), false},
      {"neuter numeral", {P("NUMR", {"nomn", "neut"}, "два")}, P("NOUN", {"gent", "sing", "masc"}), true},
      {"три ignores gender", {P("NUMR", {"nomn", "femn"}, "три")}, P("NOUN", {"gent", "sing", "masc"}), true},
      {"animate accusative", {P("NUMR", {"accs", "anim"}, "три")}, P("NOUN", {"gent", "plur"}), true},
      {"animate accusative singular", {P("NUMR", {"accs", "anim"}, "три")}, P("NOUN", {"gent", "sing"}), false},
      {"oblique", {P("NUMR", {"gent"}, "три")}, P("NOUN", {"gent", "plur"}), true},
      {"oblique singular", {P("NUMR", {"loct"}, "три")}, P("NOUN", {"loct", "sing"}), false},
      {"пять", {P("NUMR", {"nomn"}, "пять")}, P("NOUN", {"gent", "sing"}), false},
      {"двое", {P("NUMR", {"nomn"}, "двое")}, P("NOUN", {"gent", "sing"}), false},
      {"capital", {P("NUMR", {"nomn"}, "Два")}, P("NOUN", {"gent", "sing"}), false},
      {"second numeral decides", {P("NUMR", {"nomn"}, "пять"), P("NUMR", {"nomn"}, "два")},
       P("NOUN", {"gent", "sing"}), true},
      {"not only numerals", {P("NUMR", {"nomn"}, "два"), P("NOUN", {})}, P("NOUN", {"gent", "sing"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The judged noun is also the only reading at its position, directly after the numeral.
    EXPECT_EQ(phrases::numeral_agreement({c.numeral, {c.noun}}, 1, c.noun), c.expected);
  }
  // At position 0 no numeral can precede the noun, so the rule must stop before computing `index -
  // 1`.
  EXPECT_FALSE(phrases::numeral_agreement({{P("NOUN", {"gent", "sing"})}}, 0, P("NOUN", {"gent", "sing"})));
}

TEST(ContextConstructionsTest, LocativeExistence) {
  const Parse cat = P("NOUN", {"nomn", "sing", "femn"}, "кошка");
  const Parse is = P("VERB", {"sing", "3per", "pres", "indc"}, "быть");
  const Parse house = P("NOUN", {"loct", "sing", "masc"}, "дом");
  struct Case {
    const char* what;
    Words words;
    Candidates candidates;
    std::size_t index;
    bool expected;
  };
  const Parse in = P("PREP", {}, "в");
  // Punctuation gets an empty parse list, since the rule reads those positions as text. The colon
  // rows give opposite answers on purpose: it may come before the phrase but not after the noun.
  // Of the two mixed readings of the place, another case is tolerated beside the locative, another
  // part of speech is not.
  const Case cases[] = {
      {"в доме есть кошка", {"в", "доме", "есть", "кошка"}, {{in}, {house}, {is}, {cat}}, 3, true},
      {"на", {"на", "доме", "есть", "кошка"}, {{P("PREP", {}, "на")}, {house}, {is}, {cat}}, 3, true},
      {"по", {"по", "доме", "есть", "кошка"}, {{P("PREP", {}, "по")}, {house}, {is}, {cat}}, 3, false},
      {"after a full stop", {".", "в", "доме", "есть", "кошка"}, {{}, {in}, {house}, {is}, {cat}}, 4, true},
      {"after a colon", {":", "в", "доме", "есть", "кошка"}, {{}, {in}, {house}, {is}, {cat}}, 4, true},
      {"after a comma", {",", "в", "доме", "есть", "кошка"}, {{}, {in}, {house}, {is}, {cat}}, 4, false},
      {"followed by a full stop", {"в", "доме", "есть", "кошка", "."}, {{in}, {house}, {is}, {cat}, {}}, 3, true},
      {"followed by a semicolon", {"в", "доме", "есть", "кошка", ";"}, {{in}, {house}, {is}, {cat}, {}}, 3, true},
      {"followed by a colon", {"в", "доме", "есть", "кошка", ":"}, {{in}, {house}, {is}, {cat}, {}}, 3, false},
      {"followed by a comma", {"в", "доме", "есть", "кошка", ","}, {{in}, {house}, {is}, {cat}, {}}, 3, false},
      {"feminine past", {"в", "доме", "была", "кошка"},
       {{in}, {house}, {P("VERB", {"sing", "femn", "past", "indc"}, "быть")}, {cat}}, 3, true},
      {"masculine past", {"в", "доме", "был", "кошка"},
       {{in}, {house}, {P("VERB", {"sing", "masc", "past", "indc"}, "быть")}, {cat}}, 3, false},
      {"another verb", {"в", "доме", "спит", "кошка"},
       {{in}, {house}, {P("VERB", {"sing", "3per", "pres", "indc"}, "спать")}, {cat}}, 3, false},
      {"быть without indc", {"в", "доме", "есть", "кошка"},
       {{in}, {house}, {P("VERB", {"sing", "3per", "pres"}, "быть")}, {cat}}, 3, false},
      {"verb word also a noun", {"в", "доме", "есть", "кошка"}, {{in}, {house}, {is, P("NOUN", {})}, {cat}}, 3, false},
      {"place dative or locative", {"в", "доме", "есть", "кошка"},
       {{in}, {P("NOUN", {"datv"}), P("NOUN", {"loct"})}, {is}, {cat}}, 3, true},
      {"place noun or adjective", {"в", "доме", "есть", "кошка"},
       {{in}, {P("NOUN", {"loct"}), P("ADJF", {"loct"})}, {is}, {cat}}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first reading at `index` is the parse being judged; the index shifts to 4 when a mark
    // comes first.
    EXPECT_EQ(phrases::locative_existence(c.words, c.candidates, c.index, c.candidates[c.index].front()), c.expected);
  }
  const Parse accusative = P("NOUN", {"accs", "sing", "femn"});
  // The noun must be nominative, so the accusative is refused before any neighbour is looked at.
  EXPECT_FALSE(phrases::locative_existence({"в", "доме", "есть", "кошку"}, {{in}, {house}, {is}, {accusative}}, 3,
                                           accusative));
  // With `index` 2 there is no room for a preposition three places back.
  EXPECT_FALSE(phrases::locative_existence({"доме", "есть", "кошка"}, {{house}, {is}, {cat}}, 2, cat));
}

}  // namespace
}  // namespace morph::context
