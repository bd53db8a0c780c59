/*
 * Checks the analyser from raw word to inflected form, mostly on a test dictionary. Tests that
 * count cache hits or need their own capacity build a fresh analyser over shared_dictionary, which
 * has no probability table; tests of frequency ranking and derived queries use test_analyzer. The
 * later tests feed malformed, random and concurrent input and check that results stay usable, not
 * what they say. The last two cover loading: the built-in dictionary and a missing folder.
 */
#include "morphology/analysis/morph_analyzer.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "morphology/analysis/ranking.h"
#include "morphology/analysis/test_dictionary.h"

namespace morph {
namespace {

using testing::test_analyzer;

std::shared_ptr<const DictionaryAnalyzer> shared_dictionary() {
  // Built on the first call and reused by later tests. Sharing it is harmless to the counters,
  // because each analyser made from it has its own cache.
  static const auto dictionary = std::make_shared<const DictionaryAnalyzer>(testing::test_dictionary());
  return dictionary;
}

std::vector<std::string> words_of(const std::vector<Parse>& parses) {
  std::vector<std::string> out;
  // Uses the normal form and not the word: the parses of one input share the word, so only normal
  // form and tag tell them apart.
  for (const Parse& p : parses) out.push_back(p.normal_form + " " + p.tag.to_string());
  return out;
}

TEST(MorphAnalyzerTest, NormalisesAndCachesWords) {
  MorphAnalyzer analyzer = MorphAnalyzer::from_shared(shared_dictionary(), 8);
  // Covers both parts of the trim set: U+001C lacks the White_Space property and is trimmed by the
  // separate control range, while U+00A0 and U+2028 have the property.
  for (std::string_view blank : {"", "   ", "\t", "\x1C", "\u00A0\u2028"}) {
    auto parses = analyzer.parse(blank);
    ASSERT_TRUE(parses.ok());
    EXPECT_TRUE(parses->empty());
  }
  // The fields are capacity, size, hits and misses. Blank words never reach the cache, so the last
  // three stay 0.
  EXPECT_EQ(analyzer.cache_info(), (CacheInfo{8, 0, 0, 0}));

  auto plain = analyzer.parse("иван");
  auto padded = analyzer.parse(" Иван\x1F");
  ASSERT_TRUE(plain.ok() && padded.ok());
  EXPECT_EQ(*plain, *padded);
  // "иван" is the miss that fills the entry; the padded, capitalised spelling has the same key and
  // is the hit.
  EXPECT_EQ(analyzer.cache_info(), (CacheInfo{8, 1, 1, 1}));
  auto upper = analyzer.parse("ИВАНА");
  ASSERT_TRUE(upper.ok());
  for (const Parse& p : *upper) EXPECT_EQ(p.word, "ивана");

  analyzer.clear_cache();
  // Clearing resets the counters as well as the entries; before it there were two entries, one hit
  // and two misses.
  EXPECT_EQ(analyzer.cache_info(), (CacheInfo{8, 0, 0, 0}));
}

TEST(MorphAnalyzerTest, CacheIsFirstInFirstOut) {
  struct Case {
    std::size_t capacity;
    std::vector<std::string> words;
    CacheInfo info;
    std::vector<std::string> hits_after;  // words that are then cached
  };
  // In the first row each word evicts the one before it, so the second "иван" misses again: 0
  // hits, 3 misses. In the second row both words fit and the repeat is a hit. With capacity 0
  // nothing is stored and both lookups miss.
  const std::vector<Case> cases = {
      {1, {"иван", "анна", "иван"}, {1, 1, 0, 3}, {"иван"}},
      {2, {"иван", "анна", "иван"}, {2, 2, 1, 2}, {"иван", "анна"}},
      // The hit on "иван" does not protect it: it is the oldest.
      {2, {"иван", "анна", "иван", "стол"}, {2, 2, 1, 3}, {"анна", "стол"}},
      {0, {"иван", "иван"}, {0, 0, 0, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    MorphAnalyzer analyzer = MorphAnalyzer::from_shared(shared_dictionary(), c.capacity);
    for (const std::string& w : c.words) ASSERT_TRUE(analyzer.parse(w).ok());
    // Must precede the loop below, whose lookups raise the hit count.
    EXPECT_EQ(analyzer.cache_info(), c.info);
    // A hit neither inserts nor evicts, so checking one word leaves the others in place for their
    // turn.
    for (const std::string& w : c.hits_after) {
      const std::uint64_t hits = analyzer.cache_info().hits;
      ASSERT_TRUE(analyzer.parse(w).ok());
      EXPECT_EQ(analyzer.cache_info().hits, hits + 1) << w;
    }
  }
}

TEST(MorphAnalyzerTest, RanksByFrequencyThenScoreThenPriority) {
  // The lexicon's counts put the feminine nominative of "иванова" (10)
  // before the masculine genitive (3) and accusative (2), and the verb
  // reading of "стали" (8) before the noun's.
  auto ivanova = test_analyzer().parse("иванова");
  ASSERT_TRUE(ivanova.ok());
  EXPECT_EQ(words_of(*ivanova), (std::vector<std::string>{"иванова NOUN Surn,anim,femn,nomn,sing",
                                                          "иванов NOUN Surn,anim,gent,masc,sing",
                                                          "иванов NOUN Surn,accs,anim,masc,sing"}));
  auto stali = test_analyzer().parse("стали");
  ASSERT_TRUE(stali.ok());
  EXPECT_EQ(stali->front().tag.pos(), "VERB");

  // Without the table the noun comes first (part-of-speech rank).
  MorphAnalyzer plain = MorphAnalyzer::from_shared(shared_dictionary(), 0);
  auto unranked_stali = plain.parse("стали");
  ASSERT_TRUE(unranked_stali.ok());
  EXPECT_EQ(unranked_stali->front().tag.pos(), "NOUN");
}

TEST(MorphAnalyzerTest, PriorityOrdersEqualScores) {
  auto make = [](std::string name, Tag tag, double score) { return Parse::synthetic(name, name, std::move(tag), score); };
  // The input order differs from the expected one and also matters itself: "nominative" and
  // "nominative too" tie on every criterion, and the earlier one must stay first.
  std::vector<Parse> parses = {
      make("adjective", Tag("ADJF", {"nomn"}), 1.0),
      make("guess", Tag("VERB", {}), 0.75),
      make("genitive", Tag("NOUN", {"gent"}), 1.0),
      make("nominative, more", Tag("NOUN", {"nomn", "sing"}), 1.0),
      make("nominative", Tag("NOUN", {"nomn"}), 1.0),
      make("token", Tag("LATN", {}), 1.0),
      make("nan", Tag("NOUN", {"nomn"}), std::nan("")),
      make("nominative too", Tag("NOUN", {"nomn"}), 1.0),
  };
  ranking::rank(parses);
  std::vector<std::string> order;
  for (const Parse& p : parses) order.push_back(p.word);
  // A NaN score sorts ahead of 1.0, and 0.75 puts "guess" last whatever its part of speech. Among
  // the scores of 1.0, nouns come before the adjective and the token, nominatives before the
  // genitive, and one grammeme before two.
  EXPECT_EQ(order, (std::vector<std::string>{"nan", "nominative", "nominative too", "nominative, more", "genitive",
                                             "adjective", "token", "guess"}));
}

TEST(MorphAnalyzerTest, QueriesBuiltOnParse) {
  auto normal = test_analyzer().normal_forms("небо");
  ASSERT_TRUE(normal.ok());
  // Input typed with е also reaches the dictionary word spelled with ё, so one query yields two
  // different normal forms.
  EXPECT_EQ(*normal, (std::vector<std::string>{"небо", "нёбо"}));
  auto tags = test_analyzer().tag("иван");
  ASSERT_TRUE(tags.ok());
  EXPECT_EQ(*tags, std::vector<Tag>{Tag::from_string("NOUN,anim,masc,Name sing,nomn")});

  // "Еж" is found after lower-casing and through its ё spelling. "зубарев" does get parses from
  // the analysis chain, yet is not a dictionary word. A blank word gives false, not an error.
  for (const auto& [word, known] : std::vector<std::pair<std::string, bool>>{
           {"Еж", true}, {"зубарев", false}, {"нейрокнига", false}, {" ", false}}) {
    auto is_known = test_analyzer().word_is_known(word);
    ASSERT_TRUE(is_known.ok());
    EXPECT_EQ(*is_known, known) << word;
  }

  auto petra = test_analyzer().parse("петра");
  ASSERT_TRUE(petra.ok());
  auto normalized = test_analyzer().normalized(petra->front());
  ASSERT_TRUE(normalized.ok());
  EXPECT_EQ(normalized->word, "пётр");
  EXPECT_EQ(normalized->form, 0);
  // Five calls for the genitive plural, hence "столов" below.
  auto agree = test_analyzer().make_agree_with_number(test_analyzer().parse("стол")->front(), 5);
  ASSERT_TRUE(agree.ok() && *agree);
  EXPECT_EQ((*agree)->word, "столов");
}

// Hostile words end in a result, an empty list or an error, never a crash.
TEST(MorphAnalyzerTest, HostileWordsAreAnalysedSafely) {
  // The first row holds invalid bytes, cut-off sequences, an encoded surrogate and NUL bytes; that
  // last string needs its explicit length, or it would end at the first NUL. The long strings,
  // 90,000 to 100,000 bytes each, would expose deep recursion or steep growth in time. The last
  // row has affixes and separators with nothing beside them.
  const std::vector<std::string> words = {
      "\xFF\xFE\xFD", "\xD0", "иван\xD0", "\xED\xA0\x80",  std::string("\0\1\0", 3),
      std::string(100000, 'a'), std::string(100000, '-'), std::string(100000, '7'),
      [] { std::string s; for (int i = 0; i < 50000; ++i) s += "ё"; return s; }(),
      [] { std::string s; for (int i = 0; i < 30000; ++i) s += "е-"; return s; }(),
      "-", "---", "-то", "наи", "наи-", "по-", "по--ски", "1,", ",1", "нейро", "пол-",
  };
  MorphAnalyzer analyzer = MorphAnalyzer::from_shared(shared_dictionary(), 4);
  for (const std::string& word : words) {
    // The cut keeps the very long words out of a failure message.
    SCOPED_TRACE(word.substr(0, 20));
    auto parses = analyzer.parse(word);
    // An error is an accepted outcome for such a word. Once a parse is returned, though,
    // inflecting it must succeed, and an empty optional counts as success.
    if (!parses.ok()) continue;
    for (const Parse& p : *parses) {
      auto form = analyzer.inflect(p, {"gent"});
      EXPECT_TRUE(form.ok());
    }
  }
}

TEST(MorphAnalyzerTest, RandomWordsAreAnalysedSafely) {
  // Endings, prefixes, digits, separators and Latin letters combine into near-words. "\xD0" is the
  // lead byte of a two-byte sequence, so it is malformed whenever another piece follows.
  const std::vector<std::string> pieces = {"а", "е", "ё", "и", "о", "в", "н", "ов", "ая", "ий", "наи", "по", "-",
                                           "то", "x", "i", "7", ".", ",", " ", "\xFF", "\xD0", "\u2014", "супер"};
  // A fixed seed with plain modulo gives the same 3,000 words on every run, so a failure can be
  // repeated.
  std::mt19937 random(20261217);
  MorphAnalyzer analyzer = MorphAnalyzer::from_shared(shared_dictionary(), 64);
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    // Lengths run from 0 to 11 pieces; 0 gives the empty word.
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) word += pieces[random() % pieces.size()];
    auto parses = analyzer.parse(word);
    if (!parses.ok()) continue;
    for (const Parse& p : *parses) {
      EXPECT_TRUE(analyzer.inflect(p, {"datv"}).ok()) << word;
      EXPECT_TRUE(analyzer.lexeme(p).ok()) << word;
    }
  }
}

TEST(MorphAnalyzerTest, SharedBetweenThreads) {
  // Four places for seven words force evictions while other threads are looking up.
  MorphAnalyzer analyzer = MorphAnalyzer::from_shared(shared_dictionary(), 4);
  const std::vector<std::string> words = {"иван", "анна", "стол", "зубарев", "ивана", "петрова", "еж"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto parses = analyzer.parse(words[static_cast<std::size_t>(i) % words.size()]);
        EXPECT_TRUE(parses.ok() && !parses->empty());
      }
    });
  }
  // The counters are final only after all joins. Four threads of 200 calls make 800 lookups; how
  // they split into hits and misses depends on timing, so only the sum is checked.
  for (std::thread& t : threads) t.join();
  const CacheInfo info = analyzer.cache_info();
  EXPECT_EQ(info.hits + info.misses, 800u);
  EXPECT_LE(info.size, 4u);
}

TEST(MorphAnalyzerTest, BuiltInDictionaryBuilds) {
  // Whatever lexicon the program carries, it loads and analyses.
  std::unique_ptr<MorphAnalyzer> analyzer = MorphAnalyzer::default_analyzer();
  ASSERT_NE(analyzer, nullptr);
  // Also shows that the capacity survives the cache replacement in with_probabilities.
  EXPECT_EQ(analyzer->cache_info().capacity, MorphAnalyzer::kCacheCapacity);
  EXPECT_TRUE(analyzer->parse("слово").ok());
}

TEST(MorphAnalyzerTest, FolderErrorsAreIoErrors) {
  auto missing = MorphAnalyzer::from_folder("/nonexistent/dictionary");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().get_if<DictionaryError::IoError>(), nullptr);
}

}  // namespace
}  // namespace morph
